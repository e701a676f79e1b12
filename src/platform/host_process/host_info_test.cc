#include "platform/host_process/host_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vorn {
namespace {

// What uname(1) says, one line without its end.
std::string Uname(const char* option) {
  std::string command = std::string("uname ") + option;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  pclose(pipe);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The System window shows the same facts as the host's own uname(1).
TEST(HostInfoTest, NamesTheRunningSystemAsUnameDoes) {
  HostInfo info = ReadHostInfo();
  EXPECT_EQ(info.system, Uname("-s"));
  EXPECT_EQ(info.release, Uname("-r"));
  EXPECT_EQ(info.machine, Uname("-m"));
  EXPECT_FALSE(info.system.empty());
}

}  // namespace
}  // namespace vorn
