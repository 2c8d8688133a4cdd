-- Texts of the database reorganisation and the support request, in German (1)
-- and English (2).
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmDBReorg', 0, 1, 'Reorganisation Datenbank');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmDBReorg', 0, 2, 'Database reorganisation');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmDBReorg', 1, 1, 'Reorg abgeschlossen');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmDBReorg', 1, 2, 'Reorganisation finished');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('check_dbreorg', 0, 1, 'Reorg starten');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('check_dbreorg', 0, 2, 'Start reorganisation');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('cmd_close', 0, 1, 'Fenster schliessen');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('cmd_close', 0, 2, 'Close window');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmSupport', 0, 1, 'Bitte achten Sie auf die korrekte Eingabe Ihrer EMail - Adresse, da wir sonst Ihre Anfrage nicht beantworten können !');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmSupport', 0, 2, 'Please make sure your e-mail address is correct, otherwise we cannot answer your request!');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmSupport', 1, 1, 'Ihre EMail - Adresse');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmSupport', 1, 2, 'Your e-mail address');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmSupport', 2, 1, 'Betreff');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmSupport', 2, 2, 'Subject');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmSupport', 3, 1, 'Nachricht');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('frmSupport', 3, 2, 'Message');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('but_submit', 0, 1, 'Absenden');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('but_submit', 0, 2, 'Send');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('but_cancel3', 0, 1, 'Abbrechen');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('but_cancel3', 0, 2, 'Cancel');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('Frame4', 0, 1, 'Anfrage');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('Frame4', 0, 2, 'Request');
