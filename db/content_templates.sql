-- Report templates of the two conclusions, written for this workstation in
-- its document XML (root "dvxml"). make-databases runs this script after the
-- demonstration content. The program fills the $...$ placeholders; the table
-- templates "quest_det_mtbl", "quest_det_avtbl" and "pelmar_det_tbl" are filled
-- cell by cell (row 0 is their header), so each value cell holds one "utext".
-- The chart pictures (720 x 400) are shown at 640 x 356, which fits between the
-- 20 mm margins of a printed A4 page. The tables of the 20 blocks are set in
-- 7-point type, so that five-digit values fit that width too, and section
-- headings keep with what follows them on a printed page. A table is printed
-- whole on one page, so that no row of values stands on another page than the
-- block numbers or column headings of its first row; a table taller than a
-- page would be cut between rows, each piece under that first row again.

SET SQL DIALECT 3;

INSERT INTO XML_TEMPLATES (ID, XML_TEMPLATE) VALUES ('quest', '<?xml version="1.0" encoding="UTF-8"?>
<dvxml>
<style>
<font name="Обычный текст" fontname="Arial" size="10" charset="RUSSIAN_CHARSET" unicode="1" />
<font name="Выделение" fontname="Arial" size="10" charset="RUSSIAN_CHARSET" bold="1" color="clNavy" unicode="1" />
<font name="Заголовок" fontname="Arial" size="14" charset="RUSSIAN_CHARSET" bold="1" color="clNavy" unicode="1" />
<font name="Пояснение" fontname="Arial" size="10" charset="RUSSIAN_CHARSET" italic="1" unicode="1" />
<font name="Подзаголовок" fontname="Arial" size="11" charset="RUSSIAN_CHARSET" bold="1" unicode="1" />
<para name="Абзац" spaceafter="2" />
<para name="По центру" align="center" spaceafter="6" />
<para name="По ширине" align="justify" firstindent="20" spaceafter="4" />
<para name="Заголовок раздела" spacebefore="10" spaceafter="4" keepwithnext="1" />
</style>
<document>
<utext textstyleno="2" parastyleno="1">Заключение по результатам методики «Опросник»</utext>
<utext textstyleno="1" parastyleno="3">Сведения о тестируемом</utext>
<utext textstyleno="1">Фамилия, имя, отчество: </utext><utext textstyleno="0" br="0">$FIO$</utext>
<utext textstyleno="1">Возраст: </utext><utext textstyleno="0" br="0">$AGE$</utext>
<utext textstyleno="1">Группа: </utext><utext textstyleno="0" br="0">$Group$</utext>
<utext textstyleno="1">Пол: </utext><utext textstyleno="0" br="0">$Sex$</utext>
<utext textstyleno="1">Дата тестирования: </utext><utext textstyleno="0" br="0">$DateT$</utext>
<utext textstyleno="4" parastyleno="3">Заключение</utext>
$Concl$
$Details$
</document>
</dvxml>');

INSERT INTO XML_TEMPLATES (ID, XML_TEMPLATE) VALUES ('quest_concl', '<utext textstyleno="1">Ведущий антисуицидальный мотив: </utext><utext textstyleno="0" br="0">$HiMotive$</utext>
<utext textstyleno="3" parastyleno="2">$HiMotive_Descr$</utext>
$MiddleMotives$
<utext textstyleno="1">Наименее выраженный антисуицидальный мотив: </utext><utext textstyleno="0" br="0">$LowMotive$</utext>
<utext textstyleno="3" parastyleno="2">$LowMotive_Descr$</utext>
<utext textstyleno="1">Общий уровень выраженности антисуицидальных мотивов: </utext><utext textstyleno="0" br="0">$LevelMotives$</utext>
<utext textstyleno="1">$IsSuicPerson$</utext>');

INSERT INTO XML_TEMPLATES (ID, XML_TEMPLATE) VALUES ('quest_concl_md', '<utext textstyleno="0">$MidMotive$ — </utext><utext textstyleno="1" br="0">$MidMotive_Value$</utext>
<utext textstyleno="3" parastyleno="2">$MidMotive_Descr$</utext>');

INSERT INTO XML_TEMPLATES (ID, XML_TEMPLATE) VALUES ('quest_details', '<utext textstyleno="4" parastyleno="3">Подробные результаты</utext>
<utext textstyleno="1" parastyleno="3">Выраженность антисуицидальных мотивов по шкалам</utext>
$ResultTbl$
<utext textstyleno="1" parastyleno="3">Общий уровень выраженности мотивов</utext>
$AvgValuesTbl$
<utext textstyleno="1" parastyleno="3">Сравнение с нормативной выборкой и выборкой суицидентов</utext>
<image imgsource="$QuestCh$" width="640" height="356" />
<utext textstyleno="1" parastyleno="3">Ранжированные значения выраженности мотивов</utext>
<image imgsource="$QuestDiag$" width="640" height="356" />');

INSERT INTO XML_TEMPLATES (ID, XML_TEMPLATE) VALUES ('quest_det_mtbl', '<table rows="7" cols="4" borderstyle="color" borderwidth="1" bordercolor="clBlack" cellborderstyle="color" cellborderwidth="1" cellbordercolor="clBlack" cellpadding="3" cellhspacing="0" cellvspacing="0" borderhspacing="0" bordervspacing="0" printsplitrows="0" headerrowcount="1">
<row><cell color="clSilver"><utext textstyleno="1" parastyleno="1">№</utext></cell><cell color="clSilver"><utext textstyleno="1" parastyleno="1">Антисуицидальный мотив</utext></cell><cell color="clSilver"><utext textstyleno="1" parastyleno="1">Среднее значение</utext></cell><cell color="clSilver"><utext textstyleno="1" parastyleno="1">Ранг</utext></cell></row>
<row><cell><utext textstyleno="0" parastyleno="1">1</utext></cell><cell><utext textstyleno="0" parastyleno="0" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell></row>
<row><cell><utext textstyleno="0" parastyleno="1">2</utext></cell><cell><utext textstyleno="0" parastyleno="0" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell></row>
<row><cell><utext textstyleno="0" parastyleno="1">3</utext></cell><cell><utext textstyleno="0" parastyleno="0" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell></row>
<row><cell><utext textstyleno="0" parastyleno="1">4</utext></cell><cell><utext textstyleno="0" parastyleno="0" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell></row>
<row><cell><utext textstyleno="0" parastyleno="1">5</utext></cell><cell><utext textstyleno="0" parastyleno="0" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell></row>
<row><cell><utext textstyleno="0" parastyleno="1">6</utext></cell><cell><utext textstyleno="0" parastyleno="0" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell></row>
</table>');

INSERT INTO XML_TEMPLATES (ID, XML_TEMPLATE) VALUES ('quest_det_avtbl', '<table rows="2" cols="3" borderstyle="color" borderwidth="1" bordercolor="clBlack" cellborderstyle="color" cellborderwidth="1" cellbordercolor="clBlack" cellpadding="3" cellhspacing="0" cellvspacing="0" borderhspacing="0" bordervspacing="0" printsplitrows="0" headerrowcount="1">
<row><cell color="clSilver"><utext textstyleno="1" parastyleno="1">Средний показатель</utext></cell><cell color="clSilver"><utext textstyleno="1" parastyleno="1">Граница хорошей нормы</utext></cell><cell color="clSilver"><utext textstyleno="1" parastyleno="1">Граница низкого уровня</utext></cell></row>
<row><cell><utext textstyleno="0" parastyleno="1" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell><cell><utext textstyleno="0" parastyleno="1" /></cell></row>
</table>');

INSERT INTO XML_TEMPLATES (ID, XML_TEMPLATE) VALUES ('pelmar', '<?xml version="1.0" encoding="UTF-8"?>
<dvxml>
<style>
<font name="Обычный текст" fontname="Arial" size="10" charset="RUSSIAN_CHARSET" unicode="1" />
<font name="Выделение" fontname="Arial" size="10" charset="RUSSIAN_CHARSET" bold="1" color="clNavy" unicode="1" />
<font name="Заголовок" fontname="Arial" size="14" charset="RUSSIAN_CHARSET" bold="1" color="clNavy" unicode="1" />
<font name="Пояснение" fontname="Arial" size="10" charset="RUSSIAN_CHARSET" italic="1" unicode="1" />
<font name="Подзаголовок" fontname="Arial" size="11" charset="RUSSIAN_CHARSET" bold="1" unicode="1" />
<font name="Таблица блоков" fontname="Arial" size="7" charset="RUSSIAN_CHARSET" unicode="1" />
<font name="Таблица блоков, номер" fontname="Arial" size="7" charset="RUSSIAN_CHARSET" bold="1" color="clNavy" unicode="1" />
<para name="Абзац" spaceafter="2" />
<para name="По центру" align="center" spaceafter="6" />
<para name="По ширине" align="justify" firstindent="20" spaceafter="4" />
<para name="Заголовок раздела" spacebefore="10" spaceafter="4" keepwithnext="1" />
</style>
<document>
<utext textstyleno="2" parastyleno="1">Заключение по результатам методики «Pelmar»</utext>
<utext textstyleno="1" parastyleno="3">Сведения о тестируемом</utext>
<utext textstyleno="1">Фамилия, имя, отчество: </utext><utext textstyleno="0" br="0">$FIO$</utext>
<utext textstyleno="1">Возраст: </utext><utext textstyleno="0" br="0">$AGE$</utext>
<utext textstyleno="1">Группа: </utext><utext textstyleno="0" br="0">$Group$</utext>
<utext textstyleno="1">Пол: </utext><utext textstyleno="0" br="0">$Sex$</utext>
<utext textstyleno="1">Дата тестирования: </utext><utext textstyleno="0" br="0">$DateT$</utext>
<utext textstyleno="4" parastyleno="3">Заключение</utext>
<utext textstyleno="1">Отношение времени реакции (PSR): </utext><utext textstyleno="0" br="0">$PSR$</utext>
<utext textstyleno="0" parastyleno="2">$Concl$</utext>
$Details$
</document>
</dvxml>');

INSERT INTO XML_TEMPLATES (ID, XML_TEMPLATE) VALUES ('pelmar_details', '<utext textstyleno="4" parastyleno="3">Подробные результаты</utext>
$MeasuresTbl$
<utext textstyleno="1" parastyleno="3">Время реакции на звуковой сигнал по блокам, мс</utext>
$ReactTbl$
<utext textstyleno="1" parastyleno="3">Суммарное время ответов по блокам, мс</utext>
$TimeViewTbl$
<utext textstyleno="1" parastyleno="3">Количество ошибочных ответов по блокам</utext>
$MistakesTbl$
<utext textstyleno="3">Блоки 5, 10 и 15 (отмечены звездочкой) содержат предложения суицидального характера.</utext>
<utext textstyleno="1" parastyleno="3">Время реакции на звуковой сигнал</utext>
<image imgsource="$AllCh$" width="640" height="356" />');

INSERT INTO XML_TEMPLATES (ID, XML_TEMPLATE) VALUES ('pelmar_det_mtbl', '<table rows="3" cols="3" borderstyle="color" borderwidth="1" bordercolor="clBlack" cellborderstyle="color" cellborderwidth="1" cellbordercolor="clBlack" cellpadding="3" cellhspacing="0" cellvspacing="0" borderhspacing="0" bordervspacing="0" printsplitrows="0" headerrowcount="1">
<row><cell color="clSilver"><utext textstyleno="1" parastyleno="1">Показатель</utext></cell><cell color="clSilver"><utext textstyleno="1" parastyleno="1">Обычные блоки</utext></cell><cell color="clSilver"><utext textstyleno="1" parastyleno="1">Блоки 5, 10, 15</utext></cell></row>
<row><cell><utext textstyleno="0">Среднее время реакции на сигнал, мс</utext></cell><cell><utext textstyleno="0" parastyleno="1">$AvgTimeR_N$</utext></cell><cell><utext textstyleno="0" parastyleno="1">$AvgTimeR_S$</utext></cell></row>
<row><cell><utext textstyleno="0">Среднее время ответов в блоке, мс</utext></cell><cell><utext textstyleno="0" parastyleno="1">$AvgTimeV_N$</utext></cell><cell><utext textstyleno="0" parastyleno="1">$AvgTimeV_S$</utext></cell></row>
</table>
<utext textstyleno="1">Отношение времени ответов в обычных и особых блоках: </utext><utext textstyleno="0" br="0">$TimeVRate_N$</utext>');

INSERT INTO XML_TEMPLATES (ID, XML_TEMPLATE) VALUES ('pelmar_det_tbl', '<table rows="2" cols="20" borderstyle="color" borderwidth="1" bordercolor="clBlack" cellborderstyle="color" cellborderwidth="1" cellbordercolor="clBlack" cellpadding="2" cellhspacing="0" cellvspacing="0" borderhspacing="0" bordervspacing="0" printsplitrows="0" headerrowcount="1">
<row><cell color="clSilver"><utext textstyleno="6" parastyleno="1">1</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">2</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">3</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">4</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">5*</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">6</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">7</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">8</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">9</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">10*</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">11</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">12</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">13</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">14</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">15*</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">16</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">17</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">18</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">19</utext></cell><cell color="clSilver"><utext textstyleno="6" parastyleno="1">20</utext></cell></row>
<row><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell><cell><utext textstyleno="5" parastyleno="1" /></cell></row>
</table>');

COMMIT;
