// Prints the shipped rows of the bracket templates, the text of
// data/50_bracket_templates.sql:
//   gen_bracket_templates > data/50_bracket_templates.sql
#include "bracket_template_rows.h"

#include <cstdio>

int main()
{
    const QByteArray text = kordavin::brackets::bracketTemplateSql().toUtf8();
    return std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size()) ? 0 : 1;
}
