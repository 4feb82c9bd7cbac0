/*
 * Copies a JSON tree into JavaScript values, or writes it out as text. json_to_jsc walks the tree
 * depth first, calling itself for each list item and record member, so deep nesting uses deep
 * stack. json_text_reply answers only for lists and records; scalars and binary get nothing from
 * it and need json_to_jsc.
 */
#include "framework/gtk/jsc_convert.h"

namespace lq::fw::gtk {
namespace {

JSCValue* string_value(JSCContext* ctx, const std::string& s) {
  // The bytes borrow the storage of s, so s must outlive them; passing the size keeps zero bytes
  // inside the text.
  g_autoptr(GBytes) bytes = g_bytes_new_static(s.data(), s.size());
  return jsc_value_new_string_from_bytes(ctx, bytes);
}

}  // namespace

JSCValue* json_to_jsc(JSCContext* ctx, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return jsc_value_new_null(ctx);
    case Json::value_t::boolean:
      return jsc_value_new_boolean(ctx, value.get<bool>());
    case Json::value_t::number_integer:
      // JavaScript numbers are doubles, exact for every integer only up to 2^53: 9007199254740993
      // arrives as 9007199254740992.
      return jsc_value_new_number(ctx, static_cast<double>(value.get<int64_t>()));
    case Json::value_t::number_unsigned:
      return jsc_value_new_number(ctx, static_cast<double>(value.get<uint64_t>()));
    case Json::value_t::number_float:
      return jsc_value_new_number(ctx, value.get<double>());
    case Json::value_t::string:
      return string_value(ctx, value.get_ref<const std::string&>());
    case Json::value_t::binary: {
      JSCValue* arr = jsc_value_new_array(ctx, G_TYPE_NONE);
      const auto& bin = value.get_binary();
      for (size_t i = 0; i < bin.size(); ++i) {
        g_autoptr(JSCValue) n = jsc_value_new_number(ctx, bin[i]);
        jsc_value_object_set_property_at_index(arr, static_cast<guint>(i), n);
      }
      return arr;
    }
    case Json::value_t::array: {
      JSCValue* arr = jsc_value_new_array(ctx, G_TYPE_NONE);
      guint i = 0;
      for (const auto& item : value) {
        // The array takes its own reference, so this one is dropped at the end of each pass.
        g_autoptr(JSCValue) v = json_to_jsc(ctx, item);
        jsc_value_object_set_property_at_index(arr, i++, v);
      }
      return arr;
    }
    case Json::value_t::object: {
      JSCValue* obj = jsc_value_new_object(ctx, nullptr, nullptr);
      for (const auto& [key, item] : value.items()) {
        g_autoptr(JSCValue) v = json_to_jsc(ctx, item);
        jsc_value_object_set_property(obj, key.c_str(), v);
      }
      return obj;
    }
  }
  return jsc_value_new_null(ctx);
}

std::optional<std::string> json_text_reply(const Json& value) {
  if (!value.is_structured()) return std::nullopt;
  // Without the replace handler, dump would throw on invalid UTF-8.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace lq::fw::gtk
