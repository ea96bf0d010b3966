// TMethodList: a list of notify-event handlers, called the last added first.
#pragma once

#include <algorithm>
#include <vector>

#include "classes/type_info.h"

class TMethodList {
 public:
  // A handler added again moves to the end, so it is called first.
  void Add(const TMethod& method) {
    Remove(method);
    items_.push_back(method);
  }
  void Remove(const TMethod& method) {
    items_.erase(std::remove(items_.begin(), items_.end(), method), items_.end());
  }

  // Calls every handler with `sender`, the last added first. A handler may remove handlers
  // while the list is being called; the walk then goes on with those still in the list.
  void CallNotifyEvents(TObject* sender) {
    size_t i = items_.size();
    while (i > 0) {
      --i;
      if (i >= items_.size()) {
        i = items_.size();
        continue;
      }
      const TMethod method = items_[i];
      method(sender);
    }
  }

 private:
  std::vector<TMethod> items_;
};
