/*
 * Pins how the text a page script answers with becomes C++ values: found or not, success,
 * integers, points, widths and options. Each test passes literal answers to the readers, so
 * neither a page nor a host is needed.
 */
#include "automation/answer_reading.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace automation {
namespace {

TEST(AnswerReading, ReservedAnswersCompareExactly) {
  EXPECT_FALSE(IsFoundAnswer("undefined"));
  EXPECT_TRUE(IsFoundAnswer("Undefined"));
  EXPECT_TRUE(IsFoundAnswer(""));
  EXPECT_TRUE(IsSuccessAnswer("success"));
  EXPECT_FALSE(IsSuccessAnswer("success "));
  EXPECT_FALSE(IsSuccessAnswer("undefined"));
}

TEST(AnswerReading, IntegersAreTruncatedAndNonNumbersGiveZero) {
  struct Case {
    const char* answer;
    int value;
  };
  // Parsing stops at the first character that does not fit, and values out of range are clamped to
  // the int limits.
  const Case cases[] = {{"3", 3},
                        {"-12", -12},
                        {"12.9", 12},
                        {"-0.5", 0},
                        {"abc", 0},
                        {"", 0},
                        {"undefined", 0},
                        {"42px", 42},
                        {"99999999999", INT_MAX},
                        {"-99999999999", INT_MIN},
                        {" 7", 7}};
  for (const Case& c : cases) EXPECT_EQ(AnswerToInteger(c.answer), c.value) << c.answer;
}

TEST(AnswerReading, PositionTreatsZeroZeroAsNotFound) {
  EXPECT_FALSE(ReadPositionAnswer("undefined"));
  EXPECT_FALSE(ReadPositionAnswer("0,0"));
  const auto point = ReadPositionAnswer("120,-8");
  ASSERT_TRUE(point);
  EXPECT_EQ(point->x, 120);
  EXPECT_EQ(point->y, -8);
  // -1 stands for a missing element, 0 for a found one whose width is not a number.
  EXPECT_EQ(ReadWidthAnswer("undefined"), -1);
  EXPECT_EQ(ReadWidthAnswer("250"), 250);
  EXPECT_EQ(ReadWidthAnswer("NaN"), 0);
}

TEST(AnswerReading, SelectedOptionNeedsThreePieces) {
  // The text ends at the next bar, so y is dropped.
  const auto option = ReadSelectedOptionAnswer("2|v2|x|y");
  ASSERT_TRUE(option);
  EXPECT_EQ(option->index, 2);
  EXPECT_EQ(option->value, "v2");
  EXPECT_EQ(option->text, "x");
  EXPECT_FALSE(ReadSelectedOptionAnswer("2|v2"));
  EXPECT_FALSE(ReadSelectedOptionAnswer("undefined"));
}

TEST(AnswerReading, OptionListAppendsTextsAndValues) {
  std::vector<std::string> texts{"kept"};
  std::vector<std::string> values{"kept"};
  // nobar has no separator and adds nothing, while a lone bar adds an empty text and an empty
  // value, so the two lists stay the same length.
  ReadOptionListAnswer("A|1\r\nB|2\r\nnobar\r\n|\r\n", texts, values);
  EXPECT_EQ(texts, (std::vector<std::string>{"kept", "A", "B", ""}));
  EXPECT_EQ(values, (std::vector<std::string>{"kept", "1", "2", ""}));
}

TEST(AnswerReading, ScrollPositionNeedsAComma) {
  const auto point = ReadScrollPositionAnswer("100.5,2000");
  ASSERT_TRUE(point);
  EXPECT_EQ(point->x, 100);
  EXPECT_EQ(point->y, 2000);
  EXPECT_FALSE(ReadScrollPositionAnswer("undefined"));
  EXPECT_FALSE(ReadScrollPositionAnswer(""));
}

}  // namespace
}  // namespace automation
