// The whole job as a shell user might type it, for the benchmarks to race:
// the clipboard through xclip, split at space, CR and LF with Debian's own
// awk, lower-cased, the ".jpg" names joined into filters that each grow past
// 32000 characters, at most five, each ended by a NUL. (Unlike the program it
// takes a last name with no separator after it.)
#pragma once

inline const char *const OneLiner
    = R"(xclip -o -selection clipboard | LC_ALL=C mawk 'BEGIN { RS = "[ \r\n]"; f = "Subject: "; first = 1 }
{ t = tolower($0); n = length(t) }
n >= 4 && substr(t, n - 3) == ".jpg" {
    if (slot >= 5) next
    if (first) { f = f t; first = 0 } else f = f " | " t
    if (length(f) > 32000) { out[slot++] = f; f = "Subject: "; first = 1 }
}
END { if (slot < 5 && !first) out[slot++] = f; for (i = 0; i < slot; i++) printf "%s%c", out[i], 0 }')";
