// The program's unit table, as its main block makes it: the platform's units in their fixed
// order, Unit1 last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit1.h"
#include "units.h"

namespace {

TEST(ProgramUnitsTest, ThePlatformsUnitsInTheirOrderThenUnit1) {
  const auto units = ProgramUnits(Unit1Unit);
  std::vector<std::string> names;
  for (const TUnitEntry& unit : units) names.push_back(unit.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"System", "SysUtils", "LResources", "Forms", "Dialogs",
                                             "WidgetSetBinding", "Unit1"}));
  EXPECT_EQ(units.back().Initialization, Unit1Unit.Initialization);
  EXPECT_EQ(units[3].Initialization, FormsUnit.Initialization);
}

}  // namespace
