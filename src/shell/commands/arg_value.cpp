/*
 * Builds ArgValue trees from JSON text and reads, prints and converts them. parse_args feeds the
 * text to the SAX parser of nlohmann::json, whose events reach Builder; it keeps one frame per
 * open container and hands each finished value to the enclosing one until the outermost becomes
 * the root. Arrays of small integers stay packed as bytes from parsing onwards, so code that
 * handles arrays has to deal with two storage forms.
 */
#include "shell/commands/arg_value.h"

#include <charconv>
#include <cmath>

namespace lq::shell::commands {

// The numbers are positions in the variant v_, so reordering its alternatives means changing this
// switch and the one in to_json. The byte form reports Array, which is why a caller may find
// bytes() set on a value of that type.
ArgValue::Type ArgValue::type() const {
  switch (v_.index()) {
    case 0: return Type::Null;
    case 1: return Type::Bool;
    case 2: return Type::NegInt;
    case 3: return Type::UInt;
    case 4: return Type::Float;
    case 5: return Type::String;
    case 6: return Type::Array;
    case 7: return Type::Object;
    default: return Type::Array;  // bytes
  }
}

double ArgValue::as_number() const {
  if (auto* i = std::get_if<int64_t>(&v_)) return double(*i);
  if (auto* u = std::get_if<uint64_t>(&v_)) return double(*u);
  return std::get<double>(v_);
}

size_t ArgValue::array_size() const {
  if (auto* b = std::get_if<ArgBytes>(&v_)) return b->size();
  return std::get<ArgArray>(v_).size();
}

// Unpacks in place, so a pointer got earlier from bytes() is no longer valid afterwards. The
// elements are built in full before v_ is assigned, because b points into v_.
ArgArray& ArgValue::as_array() {
  if (auto* b = std::get_if<ArgBytes>(&v_)) {
    ArgArray items;
    items.reserve(b->size());
    for (uint8_t byte : *b) items.emplace_back(uint64_t(byte));
    v_ = std::move(items);
  }
  return std::get<ArgArray>(v_);
}

ArgValue* ArgValue::find(std::string_view key) {
  auto* obj = std::get_if<ArgObject>(&v_);
  if (!obj) return nullptr;
  // Searched from the back so that the last repeat wins, as in to_json: {"a":1,"a":2} yields 2.
  for (auto it = obj->rbegin(); it != obj->rend(); ++it)
    if (it->first == key) return &it->second;
  return nullptr;
}

namespace {

std::string float_text(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  std::string s(buf, res.ptr);
  // to_chars writes 5.0 as "5"; the suffix keeps it distinct from an integer in messages. Text
  // such as "1e+300" already shows its kind.
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

std::string ArgValue::describe() const {
  switch (type()) {
    case Type::Null: return "null";
    case Type::Bool: return std::string("boolean `") + (as_bool() ? "true" : "false") + "`";
    case Type::NegInt: return "integer `" + std::to_string(as_neg_int()) + "`";
    case Type::UInt: return "integer `" + std::to_string(as_uint()) + "`";
    case Type::Float: return "floating point `" + float_text(as_float()) + "`";
    case Type::String: return "string " + quoted(as_string());
    case Type::Array: return "sequence";
    case Type::Object: return "map";
  }
  return "value";
}

namespace {
void write_text(const ArgValue& v, std::string& out);
}

std::string ArgValue::to_text() const {
  std::string out;
  write_text(*this, out);
  return out;
}

namespace {
void write_text(const ArgValue& v, std::string& out) {
  switch (v.type()) {
    case ArgValue::Type::Null: out += "null"; return;
    case ArgValue::Type::Bool: out += v.as_bool() ? "true" : "false"; return;
    case ArgValue::Type::NegInt: out += std::to_string(v.as_neg_int()); return;
    case ArgValue::Type::UInt: out += std::to_string(v.as_uint()); return;
    case ArgValue::Type::Float: out += Json(v.as_float()).dump(); return;
    // With the default handler, dump throws on a string that is not valid UTF-8; replace writes
    // U+FFFD instead.
    case ArgValue::Type::String: out += Json(v.as_string()).dump(-1, ' ', false, Json::error_handler_t::replace); return;
    case ArgValue::Type::Array: {
      out += '[';
      if (const ArgBytes* b = v.bytes()) {
        for (size_t i = 0; i < b->size(); ++i) {
          if (i) out += ',';
          out += std::to_string((*b)[i]);
        }
      } else {
        bool first = true;
        for (const auto& item : *v.items()) {
          if (!first) out += ',';
          first = false;
          write_text(item, out);
        }
      }
      out += ']';
      return;
    }
    case ArgValue::Type::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, val] : v.as_object()) {
        if (!first) out += ',';
        first = false;
        out += Json(k).dump(-1, ' ', false, Json::error_handler_t::replace);
        out += ':';
        write_text(val, out);
      }
      out += '}';
      return;
    }
  }
}
}  // namespace

Json ArgValue::to_json() const& {
  // The rvalue overload moves strings out of the tree, so a const value is converted from a deep
  // copy.
  ArgValue copy = *this;
  return std::move(copy).to_json();
}

Json ArgValue::to_json() && {
  switch (v_.index()) {
    case 0: return nullptr;
    case 1: return std::get<bool>(v_);
    case 2: return std::get<int64_t>(v_);
    case 3: return std::get<uint64_t>(v_);
    case 4: return std::get<double>(v_);
    case 5: return std::move(std::get<std::string>(v_));
    case 6: {
      // A default-constructed Json is null, so the explicit array keeps [] from turning into null;
      // the object case does the same for {}.
      Json arr = Json::array();
      for (auto& item : std::get<ArgArray>(v_)) arr.push_back(std::move(item).to_json());
      return arr;
    }
    case 7: {
      Json obj = Json::object();
      for (auto& [k, val] : std::get<ArgObject>(v_)) obj[k] = std::move(val).to_json();
      return obj;
    }
    default: {
      Json arr = Json::array();
      for (uint8_t b : std::get<ArgBytes>(v_)) arr.push_back(uint64_t(b));
      return arr;
    }
  }
}

namespace {

// Nesting deeper than this is refused: the values are freed and printed
// recursively, and no command takes anything close to it.
constexpr size_t kMaxDepth = 128;

// Receives the parser's events; returning false from one stops the parse. Scalars go to add,
// except small integers that fit a packed array, and containers go through push and pop.
class Builder {
 public:
  using json_sax = nlohmann::json_sax<Json>;

  bool null() { return add(ArgValue(nullptr)); }
  bool boolean(bool b) { return add(ArgValue(b)); }
  // "-0" arrives here as a signed zero; the ArgValue constructor stores it as UInt, so NegInt
  // holds strictly negative numbers.
  bool number_integer(Json::number_integer_t i) { return add(ArgValue(int64_t(i))); }
  bool number_unsigned(Json::number_unsigned_t u) {
    // Only array frames set bytes, and it is true exactly while bytes_storage holds an ArgBytes,
    // so the get_if below cannot return null.
    if (u <= 255 && !stack_.empty() && stack_.back().bytes) {
      std::get_if<ArgBytes>(&stack_.back().bytes_storage)->push_back(uint8_t(u));
      return true;
    }
    return add(ArgValue(uint64_t(u)));
  }
  // Integers too large for 64 bits also arrive here, so 18446744073709551616 becomes a Float and
  // an integer decoder refuses it.
  bool number_float(Json::number_float_t d, const std::string&) { return add(ArgValue(double(d))); }
  bool string(std::string& s) { return add(ArgValue(std::move(s))); }
  bool binary(Json::binary_t&) { return false; }
  bool start_object(size_t) { return push(false); }
  bool key(std::string& k) {
    // The key waits in its own object's frame, so a nested object's keys cannot overwrite it
    // before its value is complete.
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() { return pop(); }
  bool start_array(size_t) { return push(true); }
  bool end_array() { return pop(); }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& ex) {
    if (error_.empty()) error_ = ex.what();
    return false;
  }

  std::optional<ArgValue> root;
  std::string error_;

 private:
  struct Frame {
    bool is_array = false;
    bool bytes = false;  // still all small integers
    std::variant<std::monostate, ArgBytes> bytes_storage;
    ArgArray items;
    ArgObject members;
    std::string key;
  };

  bool push(bool is_array) {
    // Checked before the new frame is added: 128 nested containers are accepted and the 129th is
    // refused.
    if (stack_.size() >= kMaxDepth) {
      error_ = "recursion limit exceeded";
      return false;
    }
    if (!stack_.empty()) leave_bytes(stack_.back());
    Frame f;
    f.is_array = is_array;
    if (is_array) {
      f.bytes = true;
      f.bytes_storage = ArgBytes{};
    }
    stack_.push_back(std::move(f));
    return true;
  }

  // Switches an array to ordinary elements for good. In [1,2,300], 1 and 2 are packed, then 300
  // reaches add, which moves them into items first so the order holds.
  static void leave_bytes(Frame& f) {
    if (!f.bytes) return;
    for (uint8_t b : std::get<ArgBytes>(f.bytes_storage)) f.items.emplace_back(uint64_t(b));
    f.bytes_storage = std::monostate{};
    f.bytes = false;
  }

  bool pop() {
    Frame f = std::move(stack_.back());
    // The frame must be gone before add runs, so that the value lands in the enclosing container
    // or, with none left, in root. An empty array is still packed here and ends up as empty
    // ArgBytes.
    stack_.pop_back();
    ArgValue v;
    if (!f.is_array)
      v = ArgValue(std::move(f.members));
    else if (f.bytes)
      v = ArgValue(std::move(std::get<ArgBytes>(f.bytes_storage)));
    else
      v = ArgValue(std::move(f.items));
    return add(std::move(v));
  }

  bool add(ArgValue v) {
    if (stack_.empty()) {
      root = std::move(v);
      return true;
    }
    Frame& f = stack_.back();
    if (f.is_array) {
      leave_bytes(f);
      f.items.push_back(std::move(v));
    } else {
      f.members.emplace_back(std::move(f.key), std::move(v));
      f.key.clear();
    }
    return true;
  }

  std::vector<Frame> stack_;
};

}  // namespace

ArgParse parse_args(std::string_view text) {
  ArgParse out;
  // The parser itself skips a UTF-8 byte-order mark, so it has to be refused before parsing.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF) {
    out.error = "expected value at line 1 column 1";
    return out;
  }
  Builder b;
  bool ok = false;
  try {
    // The last two arguments demand that the whole text is consumed and make comments a syntax
    // error.
    ok = Json::sax_parse(text.begin(), text.end(), &b, nlohmann::detail::input_format_t::json, true, false);
  } catch (const std::exception& e) {
    if (b.error_.empty()) b.error_ = e.what();
    ok = false;
  }
  if (!ok || !b.root) {
    // A callback can stop the parse without leaving a message, hence the fallback; a failed parse
    // always carries some text.
    out.error = b.error_.empty() ? "invalid JSON" : b.error_;
    return out;
  }
  out.value = std::move(b.root);
  return out;
}

}  // namespace lq::shell::commands
