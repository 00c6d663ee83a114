// The program icon as both windows show it: the title bar's and taskbar's
// icon of Main, and the picture in frmAbout.
#pragma once

#include <QIcon>

// Every image the icon generator draws for the window: 32x32 in 2 and 16
// colours, 16x16, and 48, 64 and 128 for HiDPI screens and large taskbars.
QIcon ProgramIcon();
