// ATK with the GObject and GLib under it, loaded when the program first puts
// its tree in front of ATK (a bus to show it on, or a watch for one): a
// program that no bus could ever show to a reader never maps them.
#pragma once

#include <atk/atk.h>
#include <glib-unix.h>

// The functions the room calls, each typed by its library's own declaration.
#define DANSE_ATK_FUNCTIONS(X)                             \
  X(LogSetDefaultHandler, g_log_set_default_handler)       \
  X(UnixFdAdd, g_unix_fd_add)                              \
  X(SourceRemove, g_source_remove)                         \
  X(Strdup, g_strdup)                                      \
  X(Utf8Strlen, g_utf8_strlen)                             \
  X(Utf8Substring, g_utf8_substring)                       \
  X(Utf8GetChar, g_utf8_get_char)                          \
  X(Utf8OffsetToPointer, g_utf8_offset_to_pointer)         \
  X(MainContextAcquire, g_main_context_acquire)            \
  X(MainContextRelease, g_main_context_release)            \
  X(MainContextDefault, g_main_context_default)            \
  X(MainContextPrepare, g_main_context_prepare)            \
  X(MainContextQuery, g_main_context_query)                \
  X(MainContextCheck, g_main_context_check)                \
  X(MainContextDispatch, g_main_context_dispatch)          \
  X(ObjectNew, g_object_new)                               \
  X(ObjectRef, g_object_ref)                               \
  X(ObjectUnref, g_object_unref)                           \
  X(ObjectSetData, g_object_set_data)                      \
  X(SignalEmitByName, g_signal_emit_by_name)               \
  X(TypeClassRef, g_type_class_ref)                        \
  X(TypeRegisterStaticSimple, g_type_register_static_simple) \
  X(TypeAddInterfaceStatic, g_type_add_interface_static)   \
  X(ObjectSetName, atk_object_set_name)                    \
  X(ObjectSetRole, atk_object_set_role)                    \
  X(ObjectSetParent, atk_object_set_parent)                \
  X(ObjectNotifyStateChange, atk_object_notify_state_change) \
  X(StateSetNew, atk_state_set_new)                        \
  X(StateSetAddState, atk_state_set_add_state)             \
  X(AtkObjectType, atk_object_get_type)                    \
  X(AtkUtilType, atk_util_get_type)                        \
  X(AtkComponentType, atk_component_get_type)              \
  X(AtkWindowType, atk_window_get_type)                    \
  X(AtkActionType, atk_action_get_type)                    \
  X(AtkTextType, atk_text_get_type)

struct TAtkLibrary {
#define DANSE_ATK_MEMBER(member, function) decltype(&function) member = nullptr;
  DANSE_ATK_FUNCTIONS(DANSE_ATK_MEMBER)
#undef DANSE_ATK_MEMBER
};

// Loaded on the first call and kept for the process's life (the types we
// register with GObject cannot go); null, with the reason in why, when it
// cannot be loaded.
const TAtkLibrary* LoadAtkLibrary(const char** why);
// Whether it has been loaded: until then there is no ATK object and no GLib
// source, and nothing of GLib to wait on.
bool AtkLibraryLoaded();
// The library, loading it if need be, for what runs only where ATK objects
// exist; the process ends with a line on stderr if it cannot be loaded.
const TAtkLibrary& AtkCalls();
