#include "kit/update/update_model.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::update {
namespace {

TEST(UpdateModel, AManualCheckStartsOnlyWhenNothingIsUnderWay) {
  using State = UpdateModel::State;
  const struct {
    State state;
    bool starts;
  } cases[] = {{State::Idle, true},       {State::Checking, false},  {State::UpToDate, true},
               {State::Available, true},  {State::Downloading, false}, {State::Verifying, false},
               {State::ReadyToInstall, false}, {State::Installing, false}, {State::Failed, true}};
  for (const auto& c : cases) {
    UpdateModel model;
    model.setState(c.state);
    int asked = 0;
    QObject::connect(&model, &UpdateModel::checkRequested, [&] { ++asked; });
    model.checkForUpdates();
    EXPECT_EQ(asked, c.starts ? 1 : 0) << static_cast<int>(c.state);
  }
}

}  // namespace
}  // namespace velmora::kit::update
