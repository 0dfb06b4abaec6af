/*
 * Feeds the payload readers texts, numbers and JSON of wrong types, sizes and shapes, and checks
 * that the results are bounded values, defaults or nothing. Most tests walk a table of inputs and
 * expected results. The last two go through ParsePageEvent instead and look at the event it
 * returns.
 */
#include "engine/view/binding_payloads.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <limits>
#include <string>
#include <variant>

#include "engine/view/page_events.h"

namespace engine {
namespace {

const std::string kHuge(10 * 1024 * 1024, 'x');

TEST(BindingPayloads, TextsAreKeptWithinBounds) {
  // The third title has 4095 one-byte letters and two three-byte characters. The first of these is
  // kept whole, so the limit counts characters, 4096 of them, and not bytes.
  struct Case {
    const char* name;
    std::string got, want;
  } cases[] = {
      {"title", payload::Title("t"), "t"},
      {"huge title", payload::Title(kHuge), std::string(payload::kMaxTitleChars, 'x')},
      {"title cut by characters", payload::Title(std::string(4095, 'a') + u8"标题"), std::string(4095, 'a') + u8"标"},
      {"url", payload::Url("http://a.test/"), "http://a.test/"},
      {"huge url", payload::Url(kHuge), ""},
      {"cursor", payload::Cursor("pointer"), "pointer"},
      {"huge cursor", payload::Cursor(kHuge), "auto"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(BindingPayloads, MediaFieldsOfWrongTypesOrRangesGiveDefaultsOrLimits) {
  // A width of 640.7 is cut to 640, a number past the range lands on the limit, and a negative or
  // wrongly typed one gives 0. `read` is false where the text is no JSON object or is too large.
  struct Case {
    std::string text;
    bool read;
    std::string url;
    int width, height;
    double duration;
  } cases[] = {
      {R"({"url":"http://a.test/v.webm","width":640.7,"height":360,"duration":12.5})", true, "http://a.test/v.webm",
       640, 360, 12.5},
      {R"({"url":7,"width":"x","height":1e300,"duration":null})", true, "", 0, payload::kMaxMediaSide, 0},
      {R"({"width":-1e300,"height":[],"duration":1e300})", true, "", 0, 0, payload::kMaxMediaSeconds},
      {R"({"duration":-5,"url":{}})", true, "", 0, 0, 0},
      {"{}", true, "", 0, 0, 0},
      {"null", false, "", 0, 0, 0},
      {"7", false, "", 0, 0, 0},
      {"[1,2]", false, "", 0, 0, 0},
      {"{", false, "", 0, 0, 0},
      {"", false, "", 0, 0, 0},
      {"{\"url\":\"" + kHuge + "\"}", false, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto media = payload::Media(c.text);
    // Must stop the test on a mismatch; the message is cut because one input is ten mebibytes
    // long.
    ASSERT_EQ(media.has_value(), c.read) << c.text.substr(0, 80);
    if (!media) continue;
    EXPECT_EQ(media->url, c.url) << c.text;
    EXPECT_EQ(media->width, c.width) << c.text;
    EXPECT_EQ(media->height, c.height) << c.text;
    EXPECT_EQ(media->duration, c.duration) << c.text;
  }
}

TEST(BindingPayloads, ACaretIsFourNumbersWithinTheLayoutsRange) {
  const std::string most = std::to_string(static_cast<long>(payload::kMaxLayoutPixels));
  // Fractions are rounded here (1.6 gives 2), unlike the media sizes. A negative third number
  // gives 0, where the second keeps its sign.
  struct Case {
    std::string text, want;
  } cases[] = {
      {"1,2,1,16", "1,2,1,16"},
      {"1.6,2.4,1,16", "2,2,1,16"},
      {"1e300,-1e300,-5,1e300", most + ",-" + most + ",0," + most},
      {"NaN,0,1,1", ""},
      {"Infinity,0,1,1", ""},
      {"1,2,3", ""},
      {"1,2,3,4,5", ""},
      {",,,", ""},
      {"x", ""},
      {"", ""},
      {kHuge, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(payload::Caret(c.text), c.want) << c.text.substr(0, 80);
}

TEST(BindingPayloads, AScaledCaretStaysWithinInt) {
  // At zoom 1.5 the third number, 4.5, is cut to 4. A zoom of 1e300 acts as 100, and 33554431
  // times 100 is past INT_MAX, so it stops there.
  struct Case {
    std::string caret;
    double zoom;
    std::array<int, 4> want;
  } cases[] = {
      {"1,2,3,4", 1.5, {1, 3, 4, 6}},           {"33554431,-33554431,1,1", 100, {INT_MAX, INT_MIN, 100, 100}},
      {"1,2,3,4", 1e300, {100, 200, 300, 400}}, {"1,2,3,4", std::numeric_limits<double>::quiet_NaN(), {0, 0, 0, 0}},
      {"not a caret", 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(payload::ScaledCaret(c.caret, c.zoom), c.want) << c.caret << " at " << c.zoom;
}

// The browser's binding events carry what the page gave: none of it can
// make reading the event throw.
TEST(BindingPayloads, BindingEventsOfAnyPayloadAreRead) {
  for (const char* params :
       {R"({"name":"__keloTitle","payload":7})", R"({"name":"__keloTitle"})",
        R"({"name":"__keloCaret","payload":null})", R"({"name":"__keloCaret","payload":"1e300,x"})"}) {
    // Declared outside the macro so that the result can be examined after the no-throw check.
    std::optional<PageEvent> event;
    EXPECT_NO_THROW(event = ParsePageEvent("Runtime.bindingCalled", Json::parse(params))) << params;
    ASSERT_TRUE(event.has_value()) << params;
    if (const auto* title = std::get_if<page::TitleReported>(&*event)) {
      EXPECT_EQ(title->title, "") << params;
    } else if (const auto* caret = std::get_if<page::CaretReported>(&*event)) {
      EXPECT_EQ(caret->caret, "") << params;
    }
  }
}

TEST(BindingPayloads, TheWatchsOwnWorldIsNoContextOfThePage) {
  // Both contexts name frame "F"; this one carries the watch's world name and no isDefault mark,
  // and must give no event.
  const Json ours = {{"context", {{"id", 9}, {"name", binding::kWatchWorld}, {"auxData", {{"frameId", "F"}}}}}};
  EXPECT_FALSE(ParsePageEvent("Runtime.executionContextCreated", ours).has_value());
  const Json pages = {{"context", {{"id", 8}, {"name", ""}, {"auxData", {{"frameId", "F"}, {"isDefault", true}}}}}};
  EXPECT_TRUE(ParsePageEvent("Runtime.executionContextCreated", pages).has_value());
}

}  // namespace
}  // namespace engine
