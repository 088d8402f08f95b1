// An HDR clip's mastering display and content light levels as ffprobe reports them on its first
// frame are the clip author's data: each row is a frame's side data, read into libx265's
// parameters (chromaticities in 0.00002, luminance in 0.0001 nits) or refused with a message.
#include <gtest/gtest.h>

#include "tools/media/hdr_metadata.h"

namespace {

struct HdrReportCase {
  const char* name;
  std::string sideData;  // the members of the first frame's side_data_list
  const char* error;     // empty: read, into these parameters
  const char* parameters;
};

void PrintTo(const HdrReportCase& c, std::ostream* out) { *out << c.name; }

class HdrReports : public ::testing::TestWithParam<HdrReportCase> {};

TEST_P(HdrReports, AreReadOrRefusedWithAMessage) {
  const HdrReportCase& c = GetParam();
  const std::string report = R"({"frames": [{"side_data_list": [)" + c.sideData + "]}]}";
  vesparo::render::HdrMetadata metadata;
  std::string error;
  const bool read = vesparo::render::ParseHdrReport(report, &metadata, &error);
  if (*c.error != 0) {
    EXPECT_FALSE(read) << report;
    EXPECT_EQ(error, c.error);
    return;
  }
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(metadata.X265Parameters(), c.parameters);
}

// A mastering display of P3 primaries (its red x and least luminance given) up to 1000 nits.
std::string Display(const std::string& redX, const std::string& least) {
  return R"({"side_data_type": "Mastering display metadata", "red_x": ")" + redX +
         R"(", "red_y": "16000/50000", "green_x": "13250/50000", "green_y": "34500/50000", "blue_x": "7500/50000",)"
         R"( "blue_y": "3000/50000", "white_point_x": "15635/50000", "white_point_y": "16450/50000",)"
         R"( "min_luminance": ")" +
         least + R"(", "max_luminance": "10000000/10000"})";
}

std::string Light(const std::string& content) {
  return R"({"side_data_type": "Content light level metadata", "max_content": )" + content + R"(, "max_average": 400})";
}

constexpr const char* kDisplay = "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,50)";
const char* kUnreadableDisplay = "the clip's mastering display metadata cannot be read";
const char* kUnreadableLight = "the clip's content light level metadata cannot be read";

INSTANTIATE_TEST_SUITE_P(
    Reports, HdrReports,
    ::testing::Values(
        HdrReportCase{"Both", Display("34000/50000", "50/10000") + ", " + Light("1000"), "",
                      "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,50):"
                      "max-cll=1000,400"},
        HdrReportCase{"DisplayOnly", Display("34000/50000", "50/10000"), "", kDisplay},
        HdrReportCase{"LightLevelsOnly", Light("1000"), "", "max-cll=1000,400"},
        HdrReportCase{"NeitherIsNothing", R"({"side_data_type": "H.26[45] User Data Unregistered SEI message"})", "",
                      ""},
        // A fraction of other terms comes to the same units.
        HdrReportCase{"OtherFractionSameUnits", Display("17/25", "1/200"), "", kDisplay},
        HdrReportCase{"ChromaticityAboveOneIsRefused", Display("60000/50000", "50/10000"), kUnreadableDisplay, ""},
        HdrReportCase{"DecimalIsRefused", Display("0.68", "50/10000"), kUnreadableDisplay, ""},
        HdrReportCase{"FractionWithMoreIsRefused", Display("34000/50000 -y", "50/10000"), kUnreadableDisplay, ""},
        HdrReportCase{"NegativeIsRefused", Display("-1/50000", "50/10000"), kUnreadableDisplay, ""},
        HdrReportCase{"OverZeroIsRefused", Display("34000/0", "50/10000"), kUnreadableDisplay, ""},
        HdrReportCase{"HugeTermsAreRefused", Display("99999999999999999999/50000", "50/10000"), kUnreadableDisplay, ""},
        HdrReportCase{"MinimumAboveMaximumIsRefused", Display("34000/50000", "20000000/10000"), kUnreadableDisplay, ""},
        HdrReportCase{"LightLevelFractionIsRefused", Light("1000.5"), kUnreadableLight, ""},
        HdrReportCase{"LightLevelAsTextIsRefused", Light("\"1000\""), kUnreadableLight, ""},
        HdrReportCase{"LightLevelBeyond16BitsIsRefused", Light("70000"), kUnreadableLight, ""},
        HdrReportCase{"NotJsonIsRefused", "]]", "ffprobe gave no readable report of the first frame", ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
