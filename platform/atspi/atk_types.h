// The GObject types behind the accessible objects, one thin type per role;
// each answers ATK from the C++ node it stands for.
#pragma once

#include <atk/atk.h>

class TA11yNode;

GType DanseAtkApplicationType();
GType DanseAtkFrameType();
GType DanseAtkAlertType();  // a frame's subtype
GType DanseAtkButtonType();
GType DanseAtkLabelType();

// The node behind an object of these types; null once it is defunct.
TA11yNode* NodeOf(AtkObject* object);
void SetNodeOf(AtkObject* object, TA11yNode* node);
