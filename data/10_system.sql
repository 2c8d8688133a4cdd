-- The one row of settings: German, euro, two result digits, 2 points for a
-- win and 1 for a draw, no e-mail address yet, the list font.
INSERT INTO a_system (sy_id, sy_lgidx, sy_curr, sy_erglen, sy_ptswin, sy_ptsdraw, sy_email, sy_FlexGridFontName, sy_FlexGridFontSize) VALUES (1, 1, '€', 2, 2, 1, '', 'Liberation Sans', 9);
-- The fee amounts of the Tarvolin organisation: per event, per player, per new player.
INSERT INTO a_tarvolin (id, lokal, spieler, neumeldungen) VALUES (1, 15, 1.5, 5);
