// A COLORREF to the colour part of a vertex colour and of a surface pixel.
#include "host/colorref.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorrefToRgb, ExchangesRedAndBlueAndDropsTheTopByte) {
  struct Row {
    COLORREF colorref;
    std::uint32_t rgb;
  };
  const Row rows[] = {{0x000000FFu, 0x00FF0000u}, {0x00FF0000u, 0x000000FFu}, {0x0000FF00u, 0x0000FF00u},
                      {0xAA123456u, 0x00563412u}, {0x000080FFu, 0x00FF8000u}, {0xFF0080FFu, 0x00FF8000u}};
  for (const Row& row : rows) EXPECT_EQ(ColorrefToRgb(row.colorref), row.rgb) << std::hex << row.colorref;
}

}  // namespace
