// The tree's bookkeeping, and what the bus hears as objects come and go
// (once their ATK objects have been made: before, nobody can have heard of them).
#include "platform/atspi/a11y_node.h"

#include <algorithm>

#include "platform/atspi/atk_library.h"
#include "platform/atspi/atk_types.h"

void TGObjectUnref::operator()(void* object) const { AtkCalls().ObjectUnref(object); }

TA11yNode::TA11yNode(TAtkTypeOf typeOf, AtkRole role, const std::string& name, TA11yNode* parent,
                     std::initializer_list<AtkStateType> states)
    : typeOf_(typeOf), role_(role), name_(name), parent_(parent) {
  for (AtkStateType state : states) states_ |= std::uint64_t{1} << state;
}

AtkObject* TA11yNode::Atk() const {
  if (atk_ || !LoadAtkLibrary(nullptr)) return atk_.get();
  // The parent's first: ATK takes its parent at once.
  AtkObject* parent = parent_ ? parent_->Atk() : nullptr;
  const TAtkLibrary& atk = AtkCalls();
  atk_.reset(static_cast<AtkObject*>(atk.ObjectNew(typeOf_(), nullptr)));
  AtkObject* self = atk_.get();
  SetNodeOf(self, attached_ ? const_cast<TA11yNode*>(this) : nullptr);
  atk.ObjectSetRole(self, role_);
  atk.ObjectSetName(self, name_.c_str());
  if (parent) atk.ObjectSetParent(self, parent);
  return self;
}

void TA11yNode::SetName(const std::string& name) {
  name_ = name;
  if (atk_) AtkCalls().ObjectSetName(atk_.get(), name_.c_str());
}

void TA11yNode::Join() {
  if (!parent_ || joined_) return;
  joined_ = true;
  parent_->children_.push_back(this);
  if (AtkObject* parent = parent_->AtkIfMade())
    AtkCalls().SignalEmitByName(parent, "children-changed::add", static_cast<gint>(parent_->children_.size() - 1),
                                Atk());
}

TA11yNode::~TA11yNode() { Detach(); }

void TA11yNode::Detach() {
  if (!attached_) return;
  attached_ = false;
  // Children normally go first; any left behind go defunct with us.
  for (TA11yNode* child : std::vector<TA11yNode*>(children_)) child->Detach();
  AtkObject* self = atk_.get();
  if (self) {
    // The bus may keep the object a while; from now on it answers as defunct.
    SetNodeOf(self, nullptr);
    AtkCalls().ObjectNotifyStateChange(self, ATK_STATE_DEFUNCT, TRUE);
  }
  if (joined_) {
    const int index = IndexInParent();
    std::erase(parent_->children_, this);
    if (AtkObject* parent = parent_->AtkIfMade(); parent && self)
      AtkCalls().SignalEmitByName(parent, "children-changed::remove", index, self);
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
  if (attached_ && atk_) AtkCalls().ObjectNotifyStateChange(atk_.get(), state, on);
}

void TA11yNode::AddStatesTo(AtkStateSet* set) const {
  for (int state = 0; state < ATK_STATE_LAST_DEFINED && state < 64; ++state)
    if ((states_ >> state) & 1) AtkCalls().StateSetAddState(set, static_cast<AtkStateType>(state));
}

void TA11yNode::Emit(const char* signal) {
  if (attached_ && atk_) AtkCalls().SignalEmitByName(atk_.get(), signal);
}
