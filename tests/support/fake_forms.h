// A fixture for the forms layer over the fake backend: each test starts the
// application on a fresh one and reads its journal.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/application.h"
#include "tests/support/fake_backend.h"

namespace testsupport {

class TFakeFormsTest : public testing::Test {
 protected:
  void SetUp() override {
    Application.Title.clear();
    Application.Initialize(std::make_unique<TFakeBackend>(journal_));
  }
  TFakeWindow& Window(std::size_t index = 0) const { return *journal_->Windows.at(index); }

  std::shared_ptr<TFakeJournal> journal_ = std::make_shared<TFakeJournal>();
};

}  // namespace testsupport
