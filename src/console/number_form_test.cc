#include "console/number_form.h"

#include <gtest/gtest.h>

#include <climits>

namespace pelatone::console {
namespace {

TEST(NumberForm, Integers) {
  const struct {
    int value;
    const char* form;
  } cases[] = {
      {22050, " 22050 "}, {53, " 53 "}, {-7, "-7 "}, {0, " 0 "},
      {INT_MAX, " 2147483647 "}, {INT_MIN, "-2147483648 "},
  };
  for (const auto& c : cases) EXPECT_EQ(numberForm(c.value), c.form) << c.value;
}

TEST(NumberForm, SinglePrecision) {
  const struct {
    float value;
    const char* form;
  } cases[] = {
      {22050.0f, " 22050 "},
      {-7.0f, "-7 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {0.5f, " .5 "},
      {-0.25f, "-.25 "},
      {1.5f, " 1.5 "},
      {0.1f, " .1 "},            // the binary value rounds back to one digit
      {3.14159265f, " 3.141593 "},
      {123456.7f, " 123456.7 "},
      {9999999.0f, " 9999999 "},  // largest plain magnitude
      {1e7f, " 1E+07 "},
      {12345678.0f, " 1.234568E+07 "},
      {16777215.0f, " 1.677722E+07 "},  // a tie at 7 digits goes to the even one
      {1234562.5f, " 1234562 "},  // ties at 7 digits go to the even one
      {1234563.5f, " 1234564 "},
      {1e-7f, " .0000001 "},       // smallest plain magnitude
      {1.5e-8f, " 1.5E-08 "},
      {-2.5e-8f, "-2.5E-08 "},
      {3.4028235e38f, " 3.402823E+38 "},
      {0.001f, " .001 "},
      {100.25f, " 100.25 "},
  };
  for (const auto& c : cases) EXPECT_EQ(numberForm(c.value), c.form) << c.value;
}

}  // namespace
}  // namespace pelatone::console
