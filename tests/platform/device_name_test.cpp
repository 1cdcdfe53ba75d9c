/*
 * Checks IsWindowsDeviceName against names it must accept and near misses it must reject, printing
 * the name that fails.
 */
#include "platform/device_name.h"

#include <gtest/gtest.h>

namespace yarrowin {
namespace {

TEST(WindowsDeviceNameTest, DevicesInAnyCaseWithExtensionsDotsAndSpaces) {
  const char* const devices[] = {"CON",        "con",    "Prn",      "aux",  "NUL",
                                 "COM1",       "com9",   "LPT1",     "lpt9", "nul.txt",
                                 "NUL.tar.gz", "con.",   "CON...",   "nul ", "Nul. . ",
                                 "aux .txt",   "COM3:x", "lPt5.bots"};
  for (const char* name : devices) EXPECT_TRUE(IsWindowsDeviceName(name)) << name;
  // A port number must be one digit from 1 to 9, so "COM0", "COM10" and "LPT" are ordinary names,
  // as is one with a leading space or dot.
  const char* const files[] = {"bots2.txt", "",     "CONFIG", "console.txt", "nul_1.txt",
                               "xnul",      "COM0", "COM10",  "LPT",         "com",
                               ".nul",      " nul", "nu l",   "LPT1x.txt",   "comA"};
  for (const char* name : files) EXPECT_FALSE(IsWindowsDeviceName(name)) << name;
}

}  // namespace
}  // namespace yarrowin
