// SPDX-License-Identifier: MIT
// A filer that records the data properties an object declares, writes those with data
// and hands the reader the values of ToRead, as a component stream does.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vector/core/streams/filer.h"

namespace ko {

class TRecordingFiler : public TkoFiler {
 public:
  void DefineProperty(std::string_view Name, ReadFn ReadData, WriteFn WriteData, bool HasData) override {
    Names.emplace_back(Name);
    if (HasData) Written[std::string(Name)] = WriteData();
    if (auto It = ToRead.find(std::string(Name)); It != ToRead.end()) ReadData(It->second);
  }
  std::vector<std::string> Names;
  std::map<std::string, TkoStreamValue> Written, ToRead;
};

}  // namespace ko
