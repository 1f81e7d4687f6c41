// TObject: the root of the forms layer's classes, and the type of event
// handlers that receive their sender.
#pragma once

#include <functional>

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
