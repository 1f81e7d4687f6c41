// What a screen reader reads of one of our SDL windows: the text of its
// accessible parts that have any, and the name of one of them (a button's
// caption), through ATK as the bridge reads them.
#pragma once

#include <atk/atk.h>

#include <memory>
#include <string>

#include "platform/sdl/sdl_window.h"

namespace testsupport {

inline std::string ReaderName(const TA11yNode& node) {
  const char* name = atk_object_get_name(node.Atk());
  return name ? name : "";
}

inline std::string ReaderText(TSdlWindow& window) {
  AtkObject* atk = window.Accessible().Atk();
  std::string text;
  for (gint i = 0; i < atk_object_get_n_accessible_children(atk); ++i) {
    const TAtkRef child(atk_object_ref_accessible_child(atk, i));
    if (!child || !ATK_IS_TEXT(child.get())) continue;
    const std::unique_ptr<gchar, decltype(&g_free)> part(atk_text_get_text(ATK_TEXT(child.get()), 0, -1), g_free);
    text += part.get();
  }
  return text;
}

}  // namespace testsupport
