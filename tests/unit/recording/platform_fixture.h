// A test fixture with the platform's process-wide objects as the units would make them: the
// recording widget set, the resource list, the screen and the application object. Each test
// gets fresh ones; the tear-down frees them in the program end's order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "controls/application.h"
#include "controls/screen.h"
#include "recording/recording_widgetset.h"
#include "resources/lresources.h"

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws = new TRecordingWidgetSet;
    WidgetSet = ws;
    LResources = new TLResourceList;
    Screen = new TScreen(nullptr);
    Application = new TApplication(nullptr);
  }

  void TearDown() override {
    if (Application) Application->DestroyOwnedComponents();
    FreeApplication();
    delete Screen;
    Screen = nullptr;
    delete LResources;
    LResources = nullptr;
    delete WidgetSet;
    WidgetSet = nullptr;
    ws = nullptr;
  }

  // Registers a form description; the bytes are kept alive for the list.
  void RegisterForm(const std::string& className, std::string bytes) {
    stored_.push_back(std::make_unique<std::string>(std::move(bytes)));
    const std::string_view piece = *stored_.back();
    LResources->Add(className, "FORMDATA", std::span<const std::string_view>(&piece, 1));
  }

  TRecordingWidgetSet* ws = nullptr;

 private:
  std::vector<std::unique_ptr<std::string>> stored_;
};
