// TA11yNode: one object of the program's accessible tree, as the C++ side
// sees it — role, name, states, place and extents — with the ATK object that
// stands for it on the accessibility bus, made only once something asks for
// it (the bridge walking the tree): until then ATK is not even loaded.
#pragma once

#include <atk/atk.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/basics/rect.h"

struct TGObjectUnref {
  void operator()(void* object) const;
};
using TAtkRef = std::unique_ptr<AtkObject, TGObjectUnref>;
// A role's GObject type, registered on first use.
using TAtkTypeOf = GType (*)();

class TA11yNode {
 public:
  virtual ~TA11yNode();
  TA11yNode(const TA11yNode&) = delete;
  TA11yNode& operator=(const TA11yNode&) = delete;

  // Its ATK object, made (with its parent's, and ATK loaded) on the first
  // call; null only when ATK cannot be loaded.
  AtkObject* Atk() const;
  // Its ATK object if one was made; null otherwise.
  AtkObject* AtkIfMade() const { return atk_.get(); }
  TA11yNode* Parent() const { return parent_; }
  const std::vector<TA11yNode*>& Children() const { return children_; }
  int IndexInParent() const;

  bool Has(AtkStateType state) const { return (states_ >> state) & 1; }
  // Changes a state and tells the bus about it.
  void SetState(AtkStateType state, bool on);
  void AddStatesTo(AtkStateSet* set) const;

  // Where it is on screen, in pixels.
  virtual TRect ScreenRect() const = 0;
  // Where it is in its top-level window (for a window, itself at 0,0).
  virtual TRect WindowRect() const = 0;

 protected:
  // Made with its parent (null only for the application) and its initial states.
  TA11yNode(TAtkTypeOf typeOf, AtkRole role, const std::string& name, TA11yNode* parent,
            std::initializer_list<AtkStateType> states);
  void SetName(const std::string& name);
  // Takes its place among its parent's children, and says so on the bus.
  // Subclasses call it last thing in their constructors, once they can answer.
  void Join();
  // Leaves the tree: defunct, out of its parent's children. Subclasses call
  // it first thing in their destructors, while they can still answer.
  void Detach();
  // The signal that tells readers of a window coming, going or activated.
  void Emit(const char* signal);

 private:
  TAtkTypeOf typeOf_;
  AtkRole role_;
  std::string name_;
  mutable TAtkRef atk_;
  TA11yNode* parent_;
  std::vector<TA11yNode*> children_;
  std::uint64_t states_ = 0;
  bool attached_ = true;
  bool joined_ = false;
};
