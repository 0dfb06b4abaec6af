// The form-fill client's text: what replaces its placeholders.
#include "automation/form_fill_client.h"

#include <gtest/gtest.h>

#include <string>

namespace automation {
namespace {

TEST(FormFillClient, PortAndIdentifierReplaceThePlaceholders) {
  const std::string client = FormFillClient(8123, "page1");
  EXPECT_NE(client.find("new WebSocket(\"ws://127.0.0.1:8123/echo\")"), std::string::npos);
  EXPECT_NE(client.find("window.fiddler_form = \"page1\";"), std::string::npos);
  EXPECT_EQ(client.find("标识符"), std::string::npos);
  EXPECT_EQ(client.find("端口号"), std::string::npos);
  EXPECT_NE(FormFillClientTemplate().find("标识符"), std::string_view::npos);
  EXPECT_NE(FormFillClientTemplate().find("端口号"), std::string_view::npos);
  EXPECT_NE(FormFillClient(-1, "").find("ws://127.0.0.1:-1/echo"), std::string::npos);
}

TEST(FormFillClient, TheIdentifierIsStringContentAndKeepsPlaceholderTexts) {
  const struct {
    std::string identifier;
    std::string literal;
  } cases[] = {
      {"a\"b", "\"a\\\"b\""},
      {"c\\d'e", "\"c\\\\d'e\""},
      {"x\r\ny", "\"x\\r\\ny\""},
      // The placeholders are replaced in the template only, not in the identifier.
      {"端口号", "\"端口号\""},
      {"标识符", "\"标识符\""},
      // A double-byte character whose trail byte is a backslash.
      {"\xB1\x5C", "\"\xB1\x5C\""},
  };
  for (const auto& c : cases) {
    const std::string client = FormFillClient(80, c.identifier);
    EXPECT_NE(client.find("window.fiddler_form = " + c.literal + ";"), std::string::npos) << c.identifier;
    EXPECT_NE(client.find("ws://127.0.0.1:80/echo"), std::string::npos) << c.identifier;
  }
}

}  // namespace
}  // namespace automation
