#pragma once
// An owned reference to a GObject kept in a member or handed from one scope
// to another, where g_autoptr (bound to one scope) does not fit. The
// reference is given back when the owner goes.
#include <glib-object.h>

#include <memory>

namespace lq::fw::gtk {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <class T>
using OwnedObject = std::unique_ptr<T, ObjectUnref>;

}  // namespace lq::fw::gtk
