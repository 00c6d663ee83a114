// The one number behind the paste-area view limit and the filter limit. The
// program is built with 32000; the small-limit fuzz build of the core sets
// ZORVANE_CORE_LIMIT so that short inputs reach every limit case.
#pragma once

#ifndef ZORVANE_CORE_LIMIT
#define ZORVANE_CORE_LIMIT 32000
#endif

// Room for "Subject: " and a name or two, which the limit cases need.
static_assert(ZORVANE_CORE_LIMIT >= 32, "ZORVANE_CORE_LIMIT is too small");
