#include "host/update/about/document_rtf.h"

#include <gtest/gtest.h>

namespace zorv::host {
namespace {

std::string Body(const std::string& rtf) { return rtf.substr(rtf.find("\\fs20") + 5); }

TEST(DocumentRtf, PlainTextIsEscapedAndNeverInterpreted) {
  EXPECT_EQ(Body(BuildPlainTextRtf(L"# *é\t\uFFFD{\\b} \r\n", true)), R"(\cf1 # *\u233?\u9?\u-3?\{\\b\}\par \par })");
}

TEST(DocumentRtf, MarkdownBecomesGroups) {
  const std::pair<const wchar_t*, std::string> cases[] = {
      {L"a\nb\n\nc", R"({\sa120\cf0 a b\par}{\sa120\cf0 c\par})"},
      {L"**a** `*` *b", R"({\sa120\cf0 {\b a} {\f1\cf1 *} {\i b}\par})"},
      {L"### a\n#### b\n- ", R"({\b\fs22\sb240\sa120\cf0 a\par}{\sa120\cf0 #### b -\par})"},
      {L"* a\nb", R"({\li360\fi-180\sa60\cf0 \bullet\tab a\par}{\sa120\cf0 b\par})"},
      {L"```\n# *\n\n```\na\n```", R"({\f1\fs18\li360\cf0 # *\par}{\f1\fs18\li360\cf0 \par}{\sa120\cf0 a\par})"},
  };
  for (const auto& [text, rtf] : cases) EXPECT_EQ(Body(BuildMarkdownRtf(text, false)), "\\cf0 " + rtf + "}");
}

}  // namespace
}  // namespace zorv::host
