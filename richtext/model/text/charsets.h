// Font charsets: their code pages and language identifiers.
#pragma once

int DVUCharsetToCodePage(int Charset);
int DVUCharsetToLanguage(int Charset);
// Primary language | (sublanguage << 10); raises std::out_of_range above 65535.
int DVUMakeLangID(int PrimaryLanguage, int SubLanguage);
int DVUMakeLCID(int LanguageID, int SortID);
int DVULanguageToLCID(int PrimaryLanguage);
