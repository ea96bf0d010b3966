// The build step that turns a form's source text into its stored description and then into
// constant byte strings that the program carries.
//
//   form_writer FORM OUTPUT.cpp [--file NAME=PATH]... [--layout form1]
//               [--symbol NAME] [--description-out FILE]
//
// FORM is a plain listing of objects and their properties:
//
//   # A comment line.
//   object Form1: TForm1
//     Left = 346                      an integer (vaInt8, vaInt16 or vaInt32, the smallest)
//     Caption = 'Form1'               a string, '' for a quote (vaString, or vaLString > 255)
//     OnCreate = FormCreate           an identifier: an enumeration value or a method name
//     Bitmap = imagelist 16 16 a.xpm  image-list data: "li", the count, the nominal width and
//                                     height, then each named file's size and bytes (vaBinary)
//     object Image1: TImage           a child, after the object's own properties
//     end
//   end
//
// Files named in the source are looked up beside FORM unless --file maps the name to a path.
// OUTPUT.cpp defines <symbol>Pieces[] and <symbol>PieceCount (symbol "Form1Description" by
// default). Pieces are at most 4,096 bytes; with --layout form1 the description must be the
// main form's, byte for byte in its known shape, and is cut into its 863 pieces of fixed sizes.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "classes/streams.h"
#include "classes/writer.h"
#include "rtl/exceptions.h"

namespace {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("cannot open " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw Failure("cannot write " + path);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsIdent(std::string_view s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  for (char c : s)
    if (!IsIdentChar(c)) return false;
  return true;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

void PutLE32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

class FormCompiler {
 public:
  FormCompiler(std::string formPath, std::map<std::string, std::string> files)
      : formPath_(std::move(formPath)), files_(std::move(files)) {
    const size_t slash = formPath_.find_last_of('/');
    formDir_ = slash == std::string::npos ? "." : formPath_.substr(0, slash);
  }

  std::string Compile() {
    const std::string source = ReadFile(formPath_);
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteSignature();
    // Each open object: whether its property list has been closed by a child or not yet.
    std::vector<bool> propertiesClosed;
    bool rootDone = false;
    std::istringstream lines(source);
    std::string raw;
    while (std::getline(lines, raw)) {
      ++line_;
      const std::string_view text = Trim(raw);
      if (text.empty() || text.front() == '#') continue;
      if (rootDone) Fail("nothing may follow the root object");
      const std::vector<std::string_view> words = Words(text);
      if (words[0] == "object") {
        if (!propertiesClosed.empty() && !propertiesClosed.back()) {
          writer.WriteListEnd();
          propertiesClosed.back() = true;
        }
        // "object Name: TClass"
        if (words.size() != 3 || words[1].size() < 2 || words[1].back() != ':')
          Fail("expected \"object Name: TClass\"");
        const std::string_view name = words[1].substr(0, words[1].size() - 1);
        if (!IsIdent(name) || !IsIdent(words[2])) Fail("bad object name or class name");
        writer.WriteComponentHeader(words[2], name);
        propertiesClosed.push_back(false);
      } else if (words[0] == "end" && words.size() == 1) {
        if (propertiesClosed.empty()) Fail("\"end\" without an object");
        if (!propertiesClosed.back()) writer.WriteListEnd();
        writer.WriteListEnd();
        propertiesClosed.pop_back();
        rootDone = propertiesClosed.empty();
      } else {
        if (propertiesClosed.empty()) Fail("a property outside any object");
        if (propertiesClosed.back()) Fail("properties must come before the object's children");
        WriteProperty(writer, text);
      }
    }
    if (!rootDone) Fail("the root object is not closed by \"end\"");
    return std::string(stream.Bytes());
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw Failure(formPath_ + ":" + std::to_string(line_) + ": " + what);
  }

  std::string FilePath(std::string_view name) const {
    auto it = files_.find(std::string(name));
    return it != files_.end() ? it->second : formDir_ + "/" + std::string(name);
  }

  void WriteProperty(TWriter& writer, std::string_view text) {
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) Fail("expected \"Name = value\"");
    const std::string_view name = Trim(text.substr(0, eq));
    const std::string_view value = Trim(text.substr(eq + 1));
    // A property name is an identifier or a path of identifiers joined by ".".
    for (size_t start = 0;;) {
      const size_t dot = name.find('.', start);
      if (!IsIdent(name.substr(start, dot - start))) Fail("bad property name");
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
    if (value.empty()) Fail("missing value");
    writer.WritePropName(name);

    if (value.front() == '\'') {
      writer.WriteString(ParseQuoted(value));
    } else if (value.front() == '-' || (value.front() >= '0' && value.front() <= '9')) {
      writer.WriteInteger(ParseInteger(value));
    } else if (value.rfind("imagelist", 0) == 0 &&
               (value.size() == 9 || value[9] == ' ' || value[9] == '\t')) {
      writer.WriteBinary(ImageListData(Words(value)));
    } else if (IsIdent(value)) {
      writer.WriteIdent(value);
    } else {
      Fail("bad value");
    }
  }

  std::string ParseQuoted(std::string_view value) const {
    std::string out;
    size_t i = 1;
    for (;;) {
      if (i >= value.size()) Fail("unterminated string");
      if (value[i] == '\'') {
        if (i + 1 < value.size() && value[i + 1] == '\'') {
          out.push_back('\'');
          i += 2;
          continue;
        }
        if (i + 1 != value.size()) Fail("text after the closing quote");
        return out;
      }
      out.push_back(value[i++]);
    }
  }

  int32_t ParseInteger(std::string_view value) const {
    size_t i = value.front() == '-' ? 1 : 0;
    if (i == value.size()) Fail("bad integer");
    int64_t magnitude = 0;
    for (; i < value.size(); ++i) {
      if (value[i] < '0' || value[i] > '9') Fail("bad integer");
      magnitude = magnitude * 10 + (value[i] - '0');
      if (magnitude > (int64_t{1} << 31)) Fail("integer out of the 32-bit range");
    }
    const int64_t v = value.front() == '-' ? -magnitude : magnitude;
    if (v > INT32_MAX) Fail("integer out of the 32-bit range");
    return static_cast<int32_t>(v);
  }

  // "imagelist WIDTH HEIGHT FILE...": the image-list record with each file as one image.
  std::string ImageListData(const std::vector<std::string_view>& words) {
    if (words.size() < 3) Fail("expected \"imagelist WIDTH HEIGHT FILE...\"");
    const int32_t width = ParseInteger(words[1]);
    const int32_t height = ParseInteger(words[2]);
    if (width < 0 || height < 0) Fail("negative image-list size");
    std::vector<std::string> images;
    for (size_t i = 3; i < words.size(); ++i) images.push_back(ReadFile(FilePath(words[i])));
    std::string data = "li";
    PutLE32(data, static_cast<uint32_t>(images.size()));
    PutLE32(data, static_cast<uint32_t>(width));
    PutLE32(data, static_cast<uint32_t>(height));
    for (const std::string& image : images) {
      if (image.size() > UINT32_MAX) Fail("image too large");
      PutLE32(data, static_cast<uint32_t>(image.size()));
      data += image;
    }
    return data;
  }

  std::string formPath_;
  std::string formDir_;
  std::map<std::string, std::string> files_;
  int line_ = 0;
};

// The main form's description has one known shape; the build refuses anything else, so a
// change to the form's source or to the picture cannot slip through unnoticed.
void CheckForm1Shape(std::string_view d) {
  auto fail = [](const std::string& what) { throw Failure("form1 layout: " + what); };
  if (d.size() != 4'099'645)
    fail("the description is " + std::to_string(d.size()) + " bytes, not 4099645");
  if (d.substr(0, 4) != "TPF0") fail("it does not begin with TPF0");
  size_t zeros = 0, firstZero = std::string_view::npos;
  for (size_t i = 0; i < d.size(); ++i) {
    if (d[i] != '\0') continue;
    if (zeros++ == 0) firstZero = i;
  }
  if (zeros != 17 || firstZero != 131)
    fail(std::to_string(zeros) + " zero bytes, the first at " + std::to_string(firstZero));
  if (d.substr(226, 4) != std::string_view("\x54\x8D\x3E\x00", 4))
    fail("the Bitmap value's count is not 54 8D 3E 00");
  if (d.substr(244, 4) != std::string_view("\x42\x8D\x3E\x00", 4))
    fail("the image's size is not 42 8D 3E 00");
  if (d.substr(d.size() - 3) != std::string_view("\0\0\0", 3))
    fail("it does not end with three zero bytes");
}

// The piece sizes of the main form's description, in order: {count, size} runs.
std::vector<size_t> Form1PieceSizes() {
  static const std::pair<size_t, size_t> runs[] = {
      {1, 3810},   {17, 3884}, {12, 3886},  {12, 3888}, {1, 4732},
      {167, 4792}, {35, 4794}, {565, 4796}, {52, 4798}, {1, 4497},
  };
  std::vector<size_t> sizes;
  for (const auto& [count, size] : runs) sizes.insert(sizes.end(), count, size);
  return sizes;
}

std::vector<size_t> EvenPieceSizes(size_t total) {
  constexpr size_t kPiece = 4096;
  std::vector<size_t> sizes;
  for (size_t at = 0; at < total; at += kPiece)
    sizes.push_back(total - at < kPiece ? total - at : kPiece);
  return sizes;
}

// One piece as a C++ string literal: printable ASCII as it is, everything else (and the
// characters that would end the literal, escape or form a trigraph) as three-digit octal
// escapes, which never swallow a following digit. Lines of the text end the literal's lines.
void AppendLiteral(std::string& out, std::string_view bytes) {
  out += "    std::string_view(\"";
  size_t column = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      out += "\\n\"\n        \"";
      column = 0;
      continue;
    }
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out.push_back(static_cast<char>(c));
      ++column;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
      column += 4;
    }
    // Long runs without a line end (binary headers) are wrapped for the sake of editors.
    if (column >= 4000) {
      out += "\"\n        \"";
      column = 0;
    }
  }
  out += "\", " + std::to_string(bytes.size()) + "),\n";
}

std::string GenerateSource(std::string_view description, const std::vector<size_t>& sizes,
                           const std::string& symbol, const std::string& formName) {
  std::string out;
  out.reserve(description.size() * 2);
  out += "// Generated by form_writer from " + formName + "; do not edit.\n";
  out += "// The stored description, " + std::to_string(description.size()) + " bytes in " +
         std::to_string(sizes.size()) + " constant pieces that are joined in order.\n";
  out += "#include <cstddef>\n#include <string_view>\n\n";
  out += "extern const std::string_view " + symbol + "Pieces[];\n";
  out += "extern const size_t " + symbol + "PieceCount;\n\n";
  out += "constinit const std::string_view " + symbol + "Pieces[] = {\n";
  size_t at = 0;
  for (size_t size : sizes) {
    AppendLiteral(out, description.substr(at, size));
    at += size;
  }
  out += "};\n\n";
  out +=
      "constinit const size_t " + symbol + "PieceCount = " + std::to_string(sizes.size()) + ";\n";
  return out;
}

int Run(int argc, char** argv) {
  std::vector<std::string> positional;
  std::map<std::string, std::string> files;
  std::string layout, symbol = "Form1Description", descriptionOut;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw Failure(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--file") {
      const std::string mapping = value();
      const size_t eq = mapping.find('=');
      if (eq == std::string::npos || eq == 0) throw Failure("--file wants NAME=PATH");
      files[mapping.substr(0, eq)] = mapping.substr(eq + 1);
    } else if (arg == "--layout") {
      layout = value();
      if (layout != "form1") throw Failure("unknown layout " + layout);
    } else if (arg == "--symbol") {
      symbol = value();
      if (!IsIdent(symbol)) throw Failure("bad symbol " + symbol);
    } else if (arg == "--description-out") {
      descriptionOut = value();
    } else if (arg.rfind("--", 0) == 0) {
      throw Failure("unknown option " + arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::fprintf(stderr,
                 "usage: form_writer FORM OUTPUT.cpp [--file NAME=PATH]... [--layout form1]"
                 " [--symbol NAME] [--description-out FILE]\n");
    return 2;
  }
  FormCompiler compiler(positional[0], files);
  const std::string description = compiler.Compile();
  std::vector<size_t> sizes;
  if (layout == "form1") {
    CheckForm1Shape(description);
    sizes = Form1PieceSizes();
  } else {
    sizes = EvenPieceSizes(description.size());
  }
  size_t total = 0;
  for (size_t s : sizes) total += s;
  if (total != description.size()) throw Failure("the pieces do not add up to the description");

  const size_t slash = positional[0].find_last_of('/');
  const std::string formName =
      slash == std::string::npos ? positional[0] : positional[0].substr(slash + 1);
  if (!descriptionOut.empty()) WriteFile(descriptionOut, description);
  WriteFile(positional[1], GenerateSource(description, sizes, symbol, formName));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const Failure& e) {
    std::fprintf(stderr, "form_writer: %s\n", e.what());
  } catch (const Exception& e) {
    std::fprintf(stderr, "form_writer: %s\n", e.Message().c_str());
  }
  return 1;
}
