-- The question a data sheet asks when it is to go with changes the user has
-- not saved, and its three buttons, in German (1) and English (2).
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('msgboxdatenblattgeaendert', 0, 1, 'Die Änderungen im Datenblatt sind nicht gespeichert.');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('msgboxdatenblattgeaendert', 0, 2, 'The changes in the data sheet have not been saved.');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('txt_blatt_speichern', 0, 1, 'Speichern');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('txt_blatt_speichern', 0, 2, 'Save');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('txt_blatt_verwerfen', 0, 1, 'Verwerfen');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('txt_blatt_verwerfen', 0, 2, 'Discard');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('txt_blatt_bleiben', 0, 1, 'Weiter bearbeiten');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('txt_blatt_bleiben', 0, 2, 'Keep editing');
-- The same question of a support request typed and not sent.
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('msgboxanfragenichtgesendet', 0, 1, 'Die Anfrage ist nicht abgeschickt.');
INSERT INTO a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) VALUES ('msgboxanfragenichtgesendet', 0, 2, 'The request has not been sent.');
