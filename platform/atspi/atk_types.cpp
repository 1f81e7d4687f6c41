// The ATK side of each role: the object's tree and states for all, extents
// (AtkComponent) for windows and their parts, AtkWindow's signals for
// windows, AtkAction for buttons, AtkText for labels; and AtkUtil's hooks,
// ours from the first time the application's object is made.
#include "platform/atspi/atk_types.h"

#include <glib-object.h>

#include <algorithm>
#include <string>

#include "platform/atspi/a11y_keys.h"
#include "platform/atspi/a11y_objects.h"
#include "platform/atspi/atk_library.h"

#ifndef DANSE_VERSION
#define DANSE_VERSION "0"
#endif

namespace {

struct TDanseAtkObject {
  AtkObject Parent;
  TA11yNode* Node;
};

struct TDanseAtkObjectClass {
  AtkObjectClass Parent;
};

TDanseAtkObject* Instance(gpointer object) { return static_cast<TDanseAtkObject*>(object); }
TA11yNode* Node(gpointer object) { return Instance(object)->Node; }

// --- every role: the tree and the states ---

gint NChildren(AtkObject* object) {
  const TA11yNode* node = Node(object);
  return node ? static_cast<gint>(node->Children().size()) : 0;
}

AtkObject* RefChild(AtkObject* object, gint index) {
  const TA11yNode* node = Node(object);
  if (!node || index < 0 || index >= static_cast<gint>(node->Children().size())) return nullptr;
  return static_cast<AtkObject*>(AtkCalls().ObjectRef(node->Children()[index]->Atk()));
}

gint IndexInParent(AtkObject* object) {
  const TA11yNode* node = Node(object);
  return node ? node->IndexInParent() : -1;
}

AtkStateSet* RefStateSet(AtkObject* object) {
  AtkStateSet* set = AtkCalls().StateSetNew();
  if (const TA11yNode* node = Node(object))
    node->AddStatesTo(set);
  else
    AtkCalls().StateSetAddState(set, ATK_STATE_DEFUNCT);
  return set;
}

void ObjectClassInit(gpointer klass, gpointer) {
  auto* objectClass = static_cast<AtkObjectClass*>(klass);
  objectClass->get_n_children = NChildren;
  objectClass->ref_child = RefChild;
  objectClass->get_index_in_parent = IndexInParent;
  objectClass->ref_state_set = RefStateSet;
}

GType ObjectType() {
  static const GType type = AtkCalls().TypeRegisterStaticSimple(
      AtkCalls().AtkObjectType(), "DanseAtkObject", sizeof(TDanseAtkObjectClass), ObjectClassInit, sizeof(TDanseAtkObject),
      nullptr, GTypeFlags(0));
  return type;
}

// --- AtkComponent: extents ---

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coordType) {
  const TA11yNode* node = Node(component);
  // A defunct object is nowhere.
  const TRect rect = !node ? TRect{} : coordType == ATK_XY_SCREEN ? node->ScreenRect() : node->WindowRect();
  if (x) *x = rect.Left;
  if (y) *y = rect.Top;
  if (width) *width = static_cast<gint>(rect.Width());
  if (height) *height = static_cast<gint>(rect.Height());
}

AtkLayer GetLayer(AtkComponent* component) {
  return dynamic_cast<const TA11yWindow*>(Node(component)) ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void ComponentInit(gpointer iface, gpointer) {
  auto* component = static_cast<AtkComponentIface*>(iface);
  component->get_extents = GetExtents;
  component->get_layer = GetLayer;
}

// --- AtkAction: a button's "click" ---

gboolean DoAction(AtkAction* action, gint index) {
  auto* button = static_cast<TA11yButton*>(Node(action));
  return button && index == 0 && button->RequestAction();
}

gint NActions(AtkAction*) { return 1; }

const gchar* ActionName(AtkAction*, gint index) { return index == 0 ? "click" : nullptr; }

// What readers say, in the platform's language, as its messages are.
const gchar* LocalizedActionName(AtkAction*, gint index) { return index == 0 ? "Cliquer" : nullptr; }

// "mnemonic;sequence;shortcut": no mnemonic letter; Space presses the button
// while it has the focus, and Enter, as the window's default button, from
// anywhere in its window.
const gchar* Keybinding(AtkAction*, gint index) { return index == 0 ? "Espace;;Entrée" : nullptr; }

void ActionInit(gpointer iface, gpointer) {
  auto* action = static_cast<AtkActionIface*>(iface);
  action->do_action = DoAction;
  action->get_n_actions = NActions;
  action->get_name = ActionName;
  action->get_localized_name = LocalizedActionName;
  action->get_keybinding = Keybinding;
}

// --- AtkText: a label's text, offsets in characters ---

const std::string* TextOf(AtkText* text) {
  const auto* label = static_cast<const TA11yLabel*>(Node(text));
  return label ? &label->Text() : nullptr;
}

gint CharacterCount(AtkText* text) {
  const std::string* value = TextOf(text);
  return value ? static_cast<gint>(AtkCalls().Utf8Strlen(value->c_str(), -1)) : 0;
}

gchar* GetText(AtkText* text, gint start, gint end) {
  const std::string* value = TextOf(text);
  if (!value) return AtkCalls().Strdup("");
  const gint count = CharacterCount(text);
  if (end < 0 || end > count) end = count;
  start = std::clamp(start, 0, end);
  return AtkCalls().Utf8Substring(value->c_str(), start, end);
}

gunichar CharacterAt(AtkText* text, gint offset) {
  const std::string* value = TextOf(text);
  if (!value || offset < 0 || offset >= CharacterCount(text)) return 0;
  return AtkCalls().Utf8GetChar(AtkCalls().Utf8OffsetToPointer(value->c_str(), offset));
}

// Readers ask for words and lines too; the message is one paragraph, so any
// unit but a character is the whole of it.
gchar* StringAt(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
  const gint count = CharacterCount(text);
  if (granularity == ATK_TEXT_GRANULARITY_CHAR && offset >= 0 && offset < count) {
    *start = offset;
    *end = offset + 1;
  } else {
    *start = 0;
    *end = count;
  }
  return GetText(text, *start, *end);
}

gchar* TextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  return StringAt(text, offset,
                  boundary == ATK_TEXT_BOUNDARY_CHAR ? ATK_TEXT_GRANULARITY_CHAR : ATK_TEXT_GRANULARITY_PARAGRAPH,
                  start, end);
}

gint CaretOffset(AtkText*) { return -1; }

void TextInit(gpointer iface, gpointer) {
  auto* text = static_cast<AtkTextIface*>(iface);
  text->get_text = GetText;
  text->get_character_count = CharacterCount;
  text->get_character_at_offset = CharacterAt;
  text->get_string_at_offset = StringAt;
  text->get_text_at_offset = TextAtOffset;
  text->get_caret_offset = CaretOffset;
}

// --- AtkUtil: the root, the toolkit and the key listeners ---

AtkObject* Root() { return TA11yApplication::Instance().Atk(); }
const gchar* ToolkitName() { return "danse"; }
const gchar* ToolkitVersion() { return DANSE_VERSION; }

// Ours from the moment the application's object can be made: whatever asks
// ATK for the root from then on (the bridge) is answered by our tree.
void FillAtkUtil() {
  // Kept for the process's life: ATK reads these whenever it is asked.
  auto* util = static_cast<AtkUtilClass*>(AtkCalls().TypeClassRef(AtkCalls().AtkUtilType()));
  util->get_root = Root;
  util->get_toolkit_name = ToolkitName;
  util->get_toolkit_version = ToolkitVersion;
  // The bridge installs its listener here, so that readers hear keys.
  util->add_key_event_listener = AddA11yKeyListener;
  util->remove_key_event_listener = RemoveA11yKeyListener;
}

// --- the role types ---

void NoInit(gpointer, gpointer) {}

GType RoleType(GType parent, const char* name, std::initializer_list<std::pair<GType, GInterfaceInitFunc>> ifaces) {
  const GType type = AtkCalls().TypeRegisterStaticSimple(parent, name, sizeof(TDanseAtkObjectClass), nullptr,
                                                   sizeof(TDanseAtkObject), nullptr, GTypeFlags(0));
  for (const auto& [ifaceType, init] : ifaces) {
    const GInterfaceInfo info{init, nullptr, nullptr};
    AtkCalls().TypeAddInterfaceStatic(type, ifaceType, &info);
  }
  return type;
}

}  // namespace

GType DanseAtkApplicationType() {
  static const GType type = [] {
    FillAtkUtil();
    return RoleType(ObjectType(), "DanseAtkApplication", {});
  }();
  return type;
}

GType DanseAtkFrameType() {
  static const GType type =
      RoleType(ObjectType(), "DanseAtkFrame", {{AtkCalls().AtkWindowType(), NoInit}, {AtkCalls().AtkComponentType(), ComponentInit}});
  return type;
}

GType DanseAtkAlertType() {
  static const GType type = RoleType(DanseAtkFrameType(), "DanseAtkAlert", {});
  return type;
}

GType DanseAtkButtonType() {
  static const GType type =
      RoleType(ObjectType(), "DanseAtkButton", {{AtkCalls().AtkActionType(), ActionInit}, {AtkCalls().AtkComponentType(), ComponentInit}});
  return type;
}

GType DanseAtkLabelType() {
  static const GType type =
      RoleType(ObjectType(), "DanseAtkLabel", {{AtkCalls().AtkTextType(), TextInit}, {AtkCalls().AtkComponentType(), ComponentInit}});
  return type;
}

TA11yNode* NodeOf(AtkObject* object) { return Node(object); }
void SetNodeOf(AtkObject* object, TA11yNode* node) { Instance(object)->Node = node; }
