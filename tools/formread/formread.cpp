// formread FILE: reads FILE as the stored description of TForm1 and prints what the form got.
//
// FILE's bytes are registered as one piece under "TForm1" and "FORMDATA"; a TForm1 is then
// constructed, which has the form resource loader read it, and no window is ever made. On
// success it prints one setting per line and exits 0; on failure it prints the exception's
// class name and message on one line of standard error and exits 1. The settings are read back
// through the published type information, so the tool shows what a stream reader would see.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "classes/component.h"
#include "classes/type_info.h"
#include "controls/image_list.h"
#include "graphics/bitmap.h"
#include "resources/lresources.h"
#include "rtl/exceptions.h"
#include "rtl/rtl_units.h"
#include "unit1.h"
#include "units.h"

namespace {

std::string Ordinal(const TObject* o, std::string_view path) {
  // Follows "A.B" through object properties to the last one's value.
  const TObject* current = o;
  for (size_t dot = path.find('.'); dot != std::string_view::npos; dot = path.find('.')) {
    const TPropInfo* p = FindPropInfo(current->ClassType(), path.substr(0, dot));
    if (!p || !p->GetObject) return "?";
    current = p->GetObject(current);
    if (!current) return "?";
    path = path.substr(dot + 1);
  }
  const TPropInfo* p = FindPropInfo(current->ClassType(), path);
  if (!p) return "?";
  switch (p->Kind) {
    case TTypeKind::tkInteger:
      return std::to_string(p->GetOrd(current));
    case TTypeKind::tkEnumeration: {
      const int32_t v = p->GetOrd(current);
      if (p->EnumType && v >= 0 && static_cast<size_t>(v) < p->EnumType->Values.size())
        return p->EnumType->Values[static_cast<size_t>(v)];
      return std::to_string(v);
    }
    case TTypeKind::tkString:
      return p->GetStr(current);
    case TTypeKind::tkMethod: {
      const TMethod m = p->GetMethod(current);
      const auto* data = static_cast<const TObject*>(m.Data);
      return data ? std::string(PublishedMethodName(data->ClassType(), m.Code)) : std::string();
    }
    case TTypeKind::tkClass:
      break;
  }
  return "?";
}

void Print(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stdout); }

void Report(TComponent* form) {
  const std::string name = form->Name();
  for (const char* prop : {"Left", "Top", "Width", "Height", "Caption", "HorzScrollBar.Page",
                           "VertScrollBar.Page", "OnCreate"})
    Print(name + "." + prop + "=" + Ordinal(form, prop) + "\n");
  std::string components;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    const TComponent* c = form->Components(i);
    if (i) components += ",";
    components += c->Name() + ":" + c->ClassName();
  }
  Print(name + ".Components=" + components + "\n");
  if (TComponent* image = form->FindComponent("Image1"))
    Print("Image1.Align=" + Ordinal(image, "Align") + "\n");
  if (TComponent* c = form->FindComponent("ImageList1")) {
    Print("ImageList1.DesignInfo=" + std::to_string(c->DesignInfo()) + "\n");
    if (auto* list = dynamic_cast<TCustomImageList*>(c)) {
      Print("ImageList1.Count=" + std::to_string(list->Count()) + "\n");
      if (list->Count() > 0) {
        auto bitmap = std::make_unique<TBitmap>();
        list->GetBitmap(0, bitmap.get());
        Print("ImageList1.Image0=" + std::to_string(bitmap->Width()) + "x" +
              std::to_string(bitmap->Height()) + "\n");
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: formread FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "formread: cannot open %s\n", argv[1]);
    return 2;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  LResourcesUnit.Initialization();
  int code = 0;
  {
    const std::string_view pieces[] = {bytes};
    LResources->Add("TForm1", "FORMDATA", pieces);
    TComponent owner(nullptr);
    try {
      TComponent* form = TForm1::ClassInfo.NewInstance(&owner);
      form->Create();
      Report(form);
    } catch (...) {
      std::string className, message;
      DescribeException(std::current_exception(), className, message);
      std::fprintf(stderr, "%s: %s\n", className.c_str(), message.c_str());
      code = 1;
    }
  }
  LResourcesUnit.Finalization();
  return code;
}
