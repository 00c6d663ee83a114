// Draws the program icon and writes it as three XPM images (embedded as Qt
// resources): 32x32 in 2 colours, 32x32 and 16x16 in 16 colours. The
// picture is a blank window seen in perspective, receding to the right,
// with a cyan title bar and a grey drop shadow.
//
// For desktops it also writes PNGs for the hicolor icon theme: 16 and 32
// are the 16-colour images, 48, 64 and 128 are drawn at their own size
// with smooth edges, so a large or HiDPI icon is never a blown-up small one.
// The Windows .ico holds the same art in 32-bit colour with alpha: the
// 16-colour images at 16 and 32, the smooth drawing at 20, 24, 40, 48, 64
// and 256 (a PNG inside the icon). The installer's side picture is the
// 128-pixel drawing on white.
//
//   make_icon OUTPUT_DIR
//
// The files in this folder are its output; a test checks they still match.
#include <QBuffer>
#include <QImage>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The standard 16-colour palette, in the order Windows uses it.
constexpr std::array<std::uint32_t, 16> Vga{
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr int Black = 0, Grey = 8, Cyan = 14, White = 15;
constexpr int Clear = -1; // transparent

struct Image
{
    std::string name;
    int size;
    int colours; // 2 or 16
    std::vector<int> pixels; // palette index or Clear, row by row from the top
    int at(int X, int Y) const { return pixels[static_cast<size_t>(Y * size + X)]; }
};

// The window's outline on a 32-unit grid: its left edge is nearer, so
// taller, than its right edge.
constexpr double Left = 2, Right = 25;
constexpr double LeftTop = 3, LeftBottom = 27, RightTop = 8, RightBottom = 23;
constexpr double TitleShare = 0.28; // of the window's height at each column
constexpr double ShadowX = 4, ShadowY = 3;

// Where (X, Y) falls on the window, as the share of its height from the
// top edge; negative or above 1 outside, and -1 left or right of it.
double heightShare(double X, double Y)
{
    if (X < Left || X >= Right)
        return -1;
    const double t = (X - Left) / (Right - Left);
    const double top = LeftTop + t * (RightTop - LeftTop);
    const double bottom = LeftBottom + t * (RightBottom - LeftBottom);
    return (Y - top) / (bottom - top);
}

bool onWindow(double X, double Y)
{
    const double v = heightShare(X, Y);
    return v >= 0 && v < 1;
}

// How far (X, Y) lies inside the window, on the 32-unit grid: its distance
// to the nearest edge, negative outside.
double depthInside(double X, double Y)
{
    const double topSlope = (RightTop - LeftTop) / (Right - Left);
    const double bottomSlope = (RightBottom - LeftBottom) / (Right - Left);
    const double top = LeftTop + (X - Left) * topSlope;
    const double bottom = LeftBottom + (X - Left) * bottomSlope;
    return std::min({X - Left, Right - X, (Y - top) / std::sqrt(1 + topSlope * topSlope),
                     (bottom - Y) / std::sqrt(1 + bottomSlope * bottomSlope)});
}

Image draw(const std::string &Name, int Size, int Colours)
{
    Image img{Name, Size, Colours, std::vector<int>(static_cast<size_t>(Size * Size), Clear)};
    const double unit = 32.0 / Size;
    const auto centre = [unit](int I) { return (I + 0.5) * unit; };
    const auto inside = [&](int X, int Y) {
        return X >= 0 && Y >= 0 && X < Size && Y < Size && onWindow(centre(X), centre(Y));
    };
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            int &px = img.pixels[static_cast<size_t>(y * Size + x)];
            if (inside(x, y)) {
                const bool edge
                    = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
                const bool title = heightShare(centre(x), centre(y)) < TitleShare;
                const bool underTitle = !title && heightShare(centre(x), centre(y - 1)) < TitleShare;
                if (edge || underTitle)
                    px = Black;
                else if (title)
                    px = Colours == 2 ? Black : Cyan;
                else
                    px = White;
            } else if (onWindow(centre(x) - ShadowX, centre(y) - ShadowY)) {
                // Two colours have no grey: every other pixel of the shadow.
                if (Colours == 16)
                    px = Grey;
                else if ((x + y) % 2 == 0)
                    px = Black;
            }
        }
    }
    return img;
}

// A large image in full colour, 0xAARRGGBB row by row from the top.
struct SmoothImage
{
    int size;
    std::vector<std::uint32_t> pixels;
};

// The same picture at any size: each pixel is the mean of Samples x Samples
// points, so edges are smooth. The outline and the line under the title bar
// are one unit of the 32-unit grid wide, as in the 32x32 image.
SmoothImage drawSmooth(int Size)
{
    constexpr int Samples = 8;
    constexpr double Line = 1.0;
    const double unit = 32.0 / Size;
    SmoothImage img{Size, std::vector<std::uint32_t>(static_cast<size_t>(Size * Size), 0)};
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            double r = 0, g = 0, b = 0, a = 0; // colour sums and count of the covered samples
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    const double px = (x + (sx + 0.5) / Samples) * unit;
                    const double py = (y + (sy + 0.5) / Samples) * unit;
                    std::uint32_t rgb;
                    const double depth = depthInside(px, py);
                    if (depth >= 0) {
                        const double v = heightShare(px, py);
                        const double titleLine = heightShare(px, py - Line);
                        if (depth < Line || (v >= TitleShare && titleLine < TitleShare))
                            rgb = Vga[Black];
                        else if (v < TitleShare)
                            rgb = Vga[Cyan];
                        else
                            rgb = Vga[White];
                    } else if (depthInside(px - ShadowX, py - ShadowY) >= 0) {
                        rgb = Vga[Grey];
                    } else {
                        continue;
                    }
                    r += (rgb >> 16) & 0xFF;
                    g += (rgb >> 8) & 0xFF;
                    b += rgb & 0xFF;
                    a += 1;
                }
            }
            if (a == 0)
                continue;
            const auto channel = [a](double Sum) { return static_cast<std::uint32_t>(Sum / a + 0.5); };
            const auto alpha = static_cast<std::uint32_t>(a * 255 / (Samples * Samples) + 0.5);
            img.pixels[static_cast<size_t>(y * Size + x)]
                = alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
        }
    }
    return img;
}

SmoothImage fromPalette(const Image &Img)
{
    SmoothImage out{Img.size, {}};
    for (int p : Img.pixels)
        out.pixels.push_back(p == Clear ? 0u : 0xFF000000u | Vga[static_cast<size_t>(p)]);
    return out;
}

std::string hex(std::uint32_t Rgb)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(Rgb));
    return buf;
}

void writeXpm(const Image &Img, const std::string &Dir)
{
    // One character per palette index in use; a space for transparent.
    const std::string keys = "0123456789abcdef";
    std::vector<int> used;
    for (int c = 0; c < 16; ++c)
        for (int p : Img.pixels)
            if (p == c) {
                used.push_back(c);
                break;
            }
    std::ofstream out(Dir + "/" + Img.name + ".xpm", std::ios::binary);
    out << "/* XPM */\nstatic const char *const " << Img.name << "[] = {\n";
    out << '"' << Img.size << ' ' << Img.size << ' ' << used.size() + 1 << " 1\",\n";
    out << "\"  c None\",\n";
    for (int c : used)
        out << '"' << keys[static_cast<size_t>(c)] << " c " << hex(Vga[static_cast<size_t>(c)]) << "\",\n";
    for (int y = 0; y < Img.size; ++y) {
        out << '"';
        for (int x = 0; x < Img.size; ++x) {
            const int p = Img.at(x, y);
            out << (p == Clear ? ' ' : keys[static_cast<size_t>(p)]);
        }
        out << '"' << (y + 1 < Img.size ? ",\n" : "\n");
    }
    out << "};\n";
}

void put16(std::vector<std::uint8_t> &B, unsigned V)
{
    B.push_back(static_cast<std::uint8_t>(V & 0xFF));
    B.push_back(static_cast<std::uint8_t>((V >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t> &B, unsigned V)
{
    put16(B, V & 0xFFFF);
    put16(B, V >> 16);
}

// One icon image in 32-bit colour: BITMAPINFOHEADER, the BGRA pixels and
// the AND mask (set where the pixel is transparent), both bottom row
// first, the mask's rows padded to four bytes.
std::vector<std::uint8_t> bitmapImage(const SmoothImage &Img)
{
    const int maskRow = ((Img.size + 31) / 32) * 4;
    std::vector<std::uint8_t> b;
    put32(b, 40);
    put32(b, static_cast<unsigned>(Img.size));
    put32(b, static_cast<unsigned>(Img.size * 2)); // colour bits and mask
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    put32(b, static_cast<unsigned>((Img.size * 4 + maskRow) * Img.size));
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    const auto at = [&Img](int X, int Y) { return Img.pixels[static_cast<size_t>(Y * Img.size + X)]; };
    for (int y = Img.size - 1; y >= 0; --y)
        for (int x = 0; x < Img.size; ++x)
            put32(b, at(x, y)); // little-endian 0xAARRGGBB is B, G, R, A
    for (int y = Img.size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<size_t>(maskRow), 0);
        for (int x = 0; x < Img.size; ++x)
            if (at(x, y) >> 24 == 0)
                row[static_cast<size_t>(x / 8)] |= static_cast<std::uint8_t>(1u << (7 - x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

QImage toQImage(const SmoothImage &Img)
{
    QImage image(Img.size, Img.size, QImage::Format_ARGB32);
    for (int y = 0; y < Img.size; ++y)
        for (int x = 0; x < Img.size; ++x)
            image.setPixel(x, y, Img.pixels[static_cast<size_t>(y * Img.size + x)]);
    return image;
}

// Windows takes an image of 256 pixels as a PNG inside the icon.
std::vector<std::uint8_t> pngImage(const SmoothImage &Img)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    toQImage(Img).save(&buffer, "PNG");
    return {png.begin(), png.end()};
}

void writeIco(const std::vector<SmoothImage> &Images, const std::string &Path)
{
    std::vector<std::vector<std::uint8_t>> bodies;
    for (const SmoothImage &img : Images)
        bodies.push_back(img.size >= 256 ? pngImage(img) : bitmapImage(img));
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, static_cast<unsigned>(Images.size()));
    unsigned offset = 6 + 16 * static_cast<unsigned>(Images.size());
    for (size_t i = 0; i < Images.size(); ++i) {
        // A size of 256 is written as 0.
        out.push_back(static_cast<std::uint8_t>(Images[i].size & 0xFF));
        out.push_back(static_cast<std::uint8_t>(Images[i].size & 0xFF));
        out.push_back(0); // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<unsigned>(bodies[i].size()));
        put32(out, offset);
        offset += static_cast<unsigned>(bodies[i].size());
    }
    for (const auto &body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(out.size()));
}

// The installer's side picture: the 128-pixel drawing on white, centred
// across near the top of the 164 x 314 that Windows' wizard pages give it.
// A 24-bit BMP, bottom row first; 164 pixels make rows of whole words.
constexpr int SideWidth = 164, SideHeight = 314, SideArtTop = 40;

void writeSidePicture(const SmoothImage &Art, const std::string &Path)
{
    std::vector<std::uint8_t> b{'B', 'M'};
    const unsigned row = SideWidth * 3, bytes = 54 + row * SideHeight;
    put32(b, bytes);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, SideWidth);
    put32(b, SideHeight);
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, row * SideHeight);
    put32(b, 2835); // 72 dpi
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    const int left = (SideWidth - Art.size) / 2;
    for (int y = SideHeight - 1; y >= 0; --y) {
        for (int x = 0; x < SideWidth; ++x) {
            const int ax = x - left, ay = y - SideArtTop;
            std::uint32_t argb = 0;
            if (ax >= 0 && ay >= 0 && ax < Art.size && ay < Art.size)
                argb = Art.pixels[static_cast<size_t>(ay * Art.size + ax)];
            const unsigned alpha = argb >> 24;
            for (int shift : {0, 8, 16}) // blue, green, red
                b.push_back(static_cast<std::uint8_t>(
                    ((argb >> shift & 0xFF) * alpha + 255 * (255 - alpha) + 127) / 255));
        }
    }
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

// An 8-bit RGBA PNG; the test compares its pixels, not its bytes.
bool writePng(const SmoothImage &Img, const std::string &Path)
{
    return toQImage(Img).save(QString::fromStdString(Path), "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::cerr << "usage: make_icon OUTPUT_DIR\n";
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<Image> images{
        draw("zorvane_32x32_2", 32, 2),
        draw("zorvane_32x32_16", 32, 16),
        draw("zorvane_16x16_16", 16, 16),
    };
    for (const Image &img : images)
        writeXpm(img, dir);
    // Windows' sizes: the small icon at 100 % to 150 %, the large one at
    // 100 % to 200 %, and Explorer's largest view.
    writeIco({fromPalette(images[2]), drawSmooth(20), drawSmooth(24), fromPalette(images[1]), drawSmooth(40),
              drawSmooth(48), drawSmooth(64), drawSmooth(256)},
             dir + "/zorvane.ico");

    const std::vector<SmoothImage> theme{fromPalette(images[2]), fromPalette(images[1]), drawSmooth(48),
                                         drawSmooth(64), drawSmooth(128)};
    for (const SmoothImage &img : theme)
        if (!writePng(img, dir + "/zorvane_" + std::to_string(img.size) + ".png"))
            return 1;
    writeSidePicture(theme.back(), dir + "/zorvane_installer.bmp");
    return 0;
}
