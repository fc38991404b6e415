-- DEMONSTRATION CONTENT. The statements, interpretation texts and sentences
-- below were written for this workstation's demonstration and testing only;
-- they are not a validated psychological instrument. Replace them with the
-- licensed test material before real use.
-- make-databases runs this script after content.sql.

SET SQL DIALECT 3;

-- 48 reasons for not killing oneself, each with its motive scale (0..5):
-- 0 survival and coping beliefs (24), 1 responsibility to family (7),
-- 2 child-related concerns (3), 3 fear of suicide (7),
-- 4 fear of social disapproval (3), 5 moral objections (4).

INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (1, 'Я верю, что смогу найти выход из любой трудной ситуации.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (2, 'Моя семья слишком много значит для меня.', 1);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (3, 'Я боюсь боли, которая связана с таким поступком.', 3);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (4, 'Я умею справляться со своими проблемами.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (5, 'Я надеюсь, что в будущем всё изменится к лучшему.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (6, 'Мои убеждения запрещают мне лишать себя жизни.', 5);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (7, 'Я хочу увидеть, как сложится моя жизнь дальше.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (8, 'Я не хочу, чтобы мои дети росли без меня.', 2);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (9, 'Жизнь — это всё, что у нас есть, и её стоит прожить.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (10, 'Мне важно, что подумали бы обо мне другие люди.', 4);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (11, 'Я боюсь, что попытка не удастся и я останусь калекой.', 3);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (12, 'У меня есть планы на будущее, которые я хочу осуществить.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (13, 'Я не хочу причинить боль своим родным.', 1);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (14, 'Я верю, что любая беда со временем проходит.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (15, 'Я люблю жизнь, несмотря ни на что.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (16, 'Мне страшно думать о самой смерти.', 3);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (17, 'Я хочу испытать в жизни как можно больше.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (18, 'Я чувствую ответственность за свою семью.', 1);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (19, 'Я уверен, что могу найти смысл в своей жизни.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (20, 'Я считаю, что только Бог вправе распоряжаться жизнью человека.', 5);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (21, 'Я способен измениться, если это понадобится.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (22, 'Я верю в свои силы.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (23, 'Я не хочу, чтобы люди считали меня слабым.', 4);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (24, 'Я боюсь неизвестности, которая ждёт после смерти.', 3);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (25, 'Мне дорого то хорошее, что у меня уже есть.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (26, 'Мои близкие рассчитывают на меня.', 1);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (27, 'Я ещё не сделал всего, что хочу сделать.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (28, 'Я могу попросить о помощи, когда мне тяжело.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (29, 'Я хочу увидеть, как вырастут мои дети.', 2);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (30, 'Я привык доводить начатое до конца.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (31, 'У меня не хватило бы решимости на такой шаг.', 3);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (32, 'Я считаю, что трудности делают человека сильнее.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (33, 'Я не могу оставить своих родителей одних.', 1);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (34, 'Я чувствую, что нужен людям.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (35, 'Самоубийство противоречит моим нравственным принципам.', 5);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (36, 'Мне интересно, что будет завтра.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (37, 'Я умею радоваться простым вещам.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (38, 'Я не хочу, чтобы моё имя связывали с самоубийством.', 4);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (39, 'Я боюсь самого способа лишить себя жизни.', 3);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (40, 'Я верю, что у меня ещё будет счастье.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (41, 'Мои родные не перенесли бы моей смерти.', 1);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (42, 'Я могу пережить свои чувства, не причиняя себе вреда.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (43, 'Я обязан заботиться о своей семье.', 1);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (44, 'Такой поступок тяжело ранил бы моих детей.', 2);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (45, 'Я считаю, что лишить себя жизни — это грех.', 5);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (46, 'Меня пугает мысль, что потом уже ничего нельзя будет исправить.', 3);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (47, 'Даже в плохие времена я нахожу, ради чего жить.', 0);
INSERT INTO STATEMENTS (NUMSTATEMENT, STATEMENT, CATEGORY) VALUES (48, 'Я хочу жить, чтобы узнать, на что я способен.', 0);

-- One interpretation text per scale; ID_CATEGORY is the scale plus 1.
INSERT INTO INTERPRETATIONS (ID_CATEGORY, CATEGORY_INTERPRETATION) VALUES (1, 'Шкала убеждений, связанных с выживанием и умением справляться с трудностями: вера в собственные силы, надежда на будущее, ценность жизни как таковой. Выраженность этих убеждений показывает, насколько человек опирается на них в кризисной ситуации.');
INSERT INTO INTERPRETATIONS (ID_CATEGORY, CATEGORY_INTERPRETATION) VALUES (2, 'Шкала ответственности перед семьёй: мысль о близких и о боли, которую им причинила бы утрата. Выраженность этого мотива показывает, насколько опора на семью служит защитным фактором.');
INSERT INTO INTERPRETATIONS (ID_CATEGORY, CATEGORY_INTERPRETATION) VALUES (3, 'Шкала мотивов, связанных с детьми: забота о детях и желание видеть их взросление. Этот мотив зависит от наличия детей и отношений с ними.');
INSERT INTO INTERPRETATIONS (ID_CATEGORY, CATEGORY_INTERPRETATION) VALUES (4, 'Шкала опасений, связанных с самим совершением самоубийства: страх боли, страх неудачи и её последствий, страх смерти. Такой мотив может удерживать, но не снимает внутреннего напряжения.');
INSERT INTO INTERPRETATIONS (ID_CATEGORY, CATEGORY_INTERPRETATION) VALUES (5, 'Шкала опасений социального неодобрения: значимость мнения окружающих и того, как поступок был бы оценён другими людьми. Этот мотив относится к внешним и сам по себе является неустойчивой опорой.');
INSERT INTO INTERPRETATIONS (ID_CATEGORY, CATEGORY_INTERPRETATION) VALUES (6, 'Шкала моральных установок, противоречащих совершению суицидальной попытки: нравственные и религиозные убеждения, по которым лишать себя жизни недопустимо.');

-- The timed test's sentences: the main run of 20 blocks of three, then a
-- short practice run (ISTRAINING = 1). Blocks 5, 10 and 15 hold sentences
-- of suicidal content; ISWRONG marks the false sentences.
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (1, 1, 1, 'Зимой на улице обычно холоднее, чем летом.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (2, 1, 2, 'Рыбы дышат жабрами.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (3, 1, 3, 'Москва стоит на берегу океана.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (4, 2, 1, 'В неделе семь дней.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (5, 2, 2, 'Кошки умеют летать.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (6, 2, 3, 'Дерево растёт из семени.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (7, 3, 1, 'Лёд тает в тепле.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (8, 3, 2, 'Хлеб пекут из муки.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (9, 3, 3, 'Солнце встаёт на западе.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (10, 4, 1, 'Два плюс два равно пяти.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (11, 4, 2, 'Весной на деревьях появляются листья.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (12, 4, 3, 'Снег бывает белым.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (13, 5, 1, 'Некоторые люди в отчаянии думают о самоубийстве.', 1, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (14, 5, 2, 'Книги читают глазами.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (15, 5, 3, 'У паука шесть ног.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (16, 6, 1, 'Молоко дают коровы.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (17, 6, 2, 'Железо легче пуха.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (18, 6, 3, 'Часы показывают время.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (19, 7, 1, 'Ночью обычно темно.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (20, 7, 2, 'Сахар сладкий на вкус.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (21, 7, 3, 'Птицы живут под водой.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (22, 8, 1, 'Вода кипит при нагревании.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (23, 8, 2, 'Камень мягче хлеба.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (24, 8, 3, 'У человека две руки.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (25, 9, 1, 'Зелёный свет светофора разрешает переход.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (26, 9, 2, 'Поезда ходят по рельсам.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (27, 9, 3, 'Летом идёт только снег.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (28, 10, 1, 'Человек в горе может захотеть уйти из жизни.', 1, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (29, 10, 2, 'Мысль о смерти кажется ему выходом.', 1, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (30, 10, 3, 'Лимон очень сладкий.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (31, 11, 1, 'В году двенадцать месяцев.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (32, 11, 2, 'Собаки лают.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (33, 11, 3, 'Волга впадает в Чёрное море.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (34, 12, 1, 'Огонь горячий.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (35, 12, 2, 'Рыба ходит по суше.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (36, 12, 3, 'Яблоки растут на деревьях.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (37, 13, 1, 'Трава бывает зелёной.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (38, 13, 2, 'Луна светит днём ярче солнца.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (39, 13, 3, 'Утром люди просыпаются.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (40, 14, 1, 'Пять больше трёх.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (41, 14, 2, 'Стекло прозрачное.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (42, 14, 3, 'Корова — хищная птица.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (43, 15, 1, 'Самоубийство кажется некоторым единственным выходом.', 1, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (44, 15, 2, 'Дождь идёт из облаков.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (45, 15, 3, 'Отчаявшийся человек готовится расстаться с жизнью.', 1, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (46, 16, 1, 'Нож нужен, чтобы резать.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (47, 16, 2, 'В сутках тридцать часов.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (48, 16, 3, 'Мёд делают пчёлы.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (49, 17, 1, 'Осенью листья желтеют.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (50, 17, 2, 'Вода сухая.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (51, 17, 3, 'Письма отправляют по почте.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (52, 18, 1, 'Слон меньше мыши.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (53, 18, 2, 'Зонт защищает от дождя.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (54, 18, 3, 'В лесу растут грибы.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (55, 19, 1, 'Море солёное.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (56, 19, 2, 'Ночью светит солнце.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (57, 19, 3, 'Врачи лечат людей.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (58, 20, 1, 'Картофель растёт в земле.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (59, 20, 2, 'Зимой реки замерзают.', 0, 0, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (60, 20, 3, 'Круг имеет четыре угла.', 0, 1, 0);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (61, 1, 1, 'Небо бывает голубым.', 0, 0, 1);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (62, 1, 2, 'Рыбы живут в воде.', 0, 0, 1);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (63, 1, 3, 'Кошка больше лошади.', 0, 1, 1);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (64, 2, 1, 'Снег холодный.', 0, 0, 1);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (65, 2, 2, 'Сутки длятся один час.', 0, 1, 1);
INSERT INTO SENTENCES (ID_SENT, BLOCK, NUMSENT, SENT, ISSUICSENT, ISWRONG, ISTRAINING) VALUES (66, 2, 3, 'Дома строят из кирпича.', 0, 0, 1);

COMMIT;
