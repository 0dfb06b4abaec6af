#include "edit_box.h"

namespace toolkit {

bool EditBox::Create(const CreateArgs& args) {
  const DWORD style =
      ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | (args.readOnly ? ES_READONLY : 0) | (args.visible ? WS_VISIBLE : 0);
  return CreateChild(L"EDIT", style, WS_EX_CLIENTEDGE, args.text, args.parent, args.rect);
}

}  // namespace toolkit
