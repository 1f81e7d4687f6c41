// The tree's bookkeeping, and what the bus hears as objects come and go.
#include "platform/atspi/a11y_node.h"

#include <algorithm>

#include "platform/atspi/atk_types.h"

TA11yNode::TA11yNode(GType type, AtkRole role, const std::string& name, TA11yNode* parent,
                     std::initializer_list<AtkStateType> states)
    : atk_(static_cast<AtkObject*>(g_object_new(type, nullptr))), parent_(parent) {
  for (AtkStateType state : states) states_ |= std::uint64_t{1} << state;
  SetNodeOf(atk_.get(), this);
  atk_object_set_role(atk_.get(), role);
  atk_object_set_name(atk_.get(), name.c_str());
  if (parent_) atk_object_set_parent(atk_.get(), parent_->Atk());
}

void TA11yNode::Join() {
  if (!parent_ || joined_) return;
  joined_ = true;
  parent_->children_.push_back(this);
  g_signal_emit_by_name(parent_->Atk(), "children-changed::add", static_cast<gint>(parent_->children_.size() - 1),
                        atk_.get());
}

TA11yNode::~TA11yNode() { Detach(); }

void TA11yNode::Detach() {
  if (!attached_) return;
  attached_ = false;
  // Children normally go first; any left behind go defunct with us.
  for (TA11yNode* child : std::vector<TA11yNode*>(children_)) child->Detach();
  AtkObject* self = atk_.get();
  // The bus may keep the object a while; from now on it answers as defunct.
  SetNodeOf(self, nullptr);
  atk_object_notify_state_change(self, ATK_STATE_DEFUNCT, TRUE);
  if (joined_) {
    const int index = IndexInParent();
    std::erase(parent_->children_, this);
    g_signal_emit_by_name(parent_->Atk(), "children-changed::remove", index, self);
  }
  parent_ = nullptr;
}

int TA11yNode::IndexInParent() const {
  if (!parent_) return -1;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TA11yNode::SetState(AtkStateType state, bool on) {
  if (Has(state) == on) return;
  states_ ^= std::uint64_t{1} << state;
  if (attached_) atk_object_notify_state_change(atk_.get(), state, on);
}

void TA11yNode::AddStatesTo(AtkStateSet* set) const {
  for (int state = 0; state < ATK_STATE_LAST_DEFINED && state < 64; ++state)
    if ((states_ >> state) & 1) atk_state_set_add_state(set, static_cast<AtkStateType>(state));
}

void TA11yNode::Emit(const char* signal) {
  if (attached_) g_signal_emit_by_name(atk_.get(), signal);
}
