/*
 * Checks which command lines draw a warning and the telling parts of its text. WarningsFor reads a
 * tail into a fresh RunState and asks SwitchWarnings about it; one loop then checks the number of
 * warnings and looks for the expected parts.
 */
#include "control/switch_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/switches.h"

namespace vorn {
namespace {

// ReadSwitches is not called: the warnings judge the text of the line, not the stored values.
std::vector<std::string> WarningsFor(std::string_view tail) {
  RunState state;
  ReadCommandLine(state, tail);
  return SwitchWarnings(state);
}

TEST(SwitchWarningsTest, DoubtfulValuesAreNamed) {
  struct Case {
    std::string tail;
    size_t count;                    // warnings given
    std::vector<std::string> parts;  // texts they must hold
  };
  // In C:/CDLIST/DISC only /C is a switch code, /D is none, so one warning is due. In the line
  // with /NC:/PX the first /P is the one inside the prefix, so the later /PD: is not the one read.
  const Case cases[] = {
      {" /A35 /G1 /PD: /NC:\\CDLIST\\DISC", 0, {}},
      {" /A35 /G1 /PD: /NC:/CDLIST/DISC",
       1,
       {"/C is read from inside the /N value C:/CDLIST/DISC: DOS paths take backslashes, as in "
        "/NC:\\CDLIST\\DISC"}},
      {" /A1 /G1 /NC:/PX /PD:", 1, {"/P is read from inside the /N value C:/PX"}},
      {" /G1/A35 /PD: /NX", 1, {"/A is read from inside the /G value 1/A35: put a blank"}},
      {" /A1 /G1 /PD: /NX /C14/F", 1, {"/F is read from inside the /C value 14/F: put a blank"}},
      {" /A1 /G1 /PD: /NX /FC:/CD/LIST",
       1,
       {"/C is read from inside the /F value C:/CD/LIST: DOS paths take backslashes, as in "
        "/FC:\\CD\\LIST"}},
      {" /A1 /G1 /PD: /NC:/FX", 1, {"/F is read from inside the /N value C:/FX"}},
      {" /A35 /G1 /PD:\\ /NX", 1, {"the /P value D:\\ ends in a backslash", "give it as /PD:"}},
      {" /A35 /G1 /PD:\\CD\\\\ /NX", 1, {"give it as /PD:\\CD"}},
      {" /A35 /G1 /P\\ /NX", 1, {"give it as /P\\"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> warnings = WarningsFor(c.tail);
    std::string all;
    // Joined into one text, so a part may stand in whichever warning holds it and a failure shows
    // them all.
    for (const std::string& warning : warnings) all += warning + "\n";
    // The count catches a warning too many, which the search for parts would miss.
    EXPECT_EQ(warnings.size(), c.count) << c.tail << "\n" << all;
    for (const std::string& part : c.parts) {
      EXPECT_NE(all.find(part), std::string::npos) << c.tail << "\n" << all;
    }
  }
}

}  // namespace
}  // namespace vorn
