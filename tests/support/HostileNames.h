#pragma once
// Objects of every kind whose names, descriptions and messages hold what ends a comment or a
// statement: "*/", "/*", "--", line breaks, quotes of both kinds, terminators. Each name reads
// as a statement against EVT, whose one row must outlive any script written from them.
namespace testsupport {

// Domains, an exception, tables with keys, an index, a view, a procedure, a function and
// triggers, and defaults, checks and computed columns whose stored sources end in a line
// comment (a domain's default and check apart: the server copies a comment between them into
// both stored sources, and again at each copy); run by isql-fb.
inline constexpr const char* HostileObjects = R"SQL(
CREATE DOMAIN "d*/ DROP TABLE EVT; /*" AS VARCHAR(20) CHECK (VALUE <> '*/ DROP TABLE EVT; --');
CREATE EXCEPTION "e*/ DROP TABLE EVT; /*" 'It''s */ DROP TABLE EVT; /* "q" --';
CREATE TABLE EVT (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(40));
CREATE TABLE "t*/ DROP TABLE EVT; /*" (
  "id*/ --" INTEGER NOT NULL,
  "line
break;" "d*/ DROP TABLE EVT; /*",
  "q""'q ^" VARCHAR(30),
  "Ωж*/ 表" INTEGER,
  CONSTRAINT "pk*/ DROP TABLE EVT; /*" PRIMARY KEY ("id*/ --"),
  CONSTRAINT "ck--
*/" CHECK ("Ωж*/ 表" IS NULL OR "Ωж*/ 表" > -1));
CREATE DOMAIN "dc--" AS INTEGER DEFAULT 1 -- one */
  NOT NULL;
CREATE DOMAIN "dk--" AS INTEGER CHECK (VALUE > 0) -- positive */
;
CREATE TABLE "sources--" (A INTEGER DEFAULT 5 -- five */
  NOT NULL, B INTEGER, CONSTRAINT "c1--" CHECK (B > 0) -- positive
  , C COMPUTED BY (A + 1) -- plus
  , D "dc--" DEFAULT 2 -- two
  , E "dk--");
CREATE INDEX "i*/ DROP TABLE EVT; /*" ON "t*/ DROP TABLE EVT; /*" ("q""'q ^");
CREATE VIEW "v*/ DROP TABLE EVT; /*" AS SELECT "id*/ --", "line
break;" FROM "t*/ DROP TABLE EVT; /*" -- the view's own last line */ DROP TABLE EVT;
;
SET TERM ^;
CREATE PROCEDURE "p*/ DELETE FROM EVT; /*" ("a--
b" INTEGER) RETURNS ("r*/" INTEGER) AS BEGIN "r*/" = :"a--
b"; SUSPEND; END^
CREATE FUNCTION "f*/ DELETE FROM EVT; --" ("x*/" INTEGER) RETURNS INTEGER AS BEGIN RETURN :"x*/" + 1; END^
CREATE TRIGGER "tr*/ DROP TABLE EVT; /*" FOR "t*/ DROP TABLE EVT; /*" BEFORE INSERT AS
BEGIN IF (NEW."q""'q ^" IS NULL) THEN NEW."q""'q ^" = '*/ --'; END^
CREATE TRIGGER "tc--
/* ^" ACTIVE ON CONNECT AS BEGIN END^
SET TERM ;^
)SQL";

// A sequence, a role, a grant, descriptions and rows; run by isql-fb after HostileObjects.
inline constexpr const char* HostileExtras = R"SQL(
CREATE SEQUENCE "s*/ DROP TABLE EVT; --
x";
CREATE ROLE "r*/ DROP TABLE EVT; /*";
GRANT SELECT ON "t*/ DROP TABLE EVT; /*" TO ROLE "r*/ DROP TABLE EVT; /*";
COMMENT ON TABLE "t*/ DROP TABLE EVT; /*" IS 'd */ DROP TABLE EVT; /* -- x
line''s "q"';
COMMENT ON COLUMN "t*/ DROP TABLE EVT; /*"."line
break;" IS '*/ DROP TABLE EVT; --';
COMMENT ON DOMAIN "d*/ DROP TABLE EVT; /*" IS '/* */';
COMMENT ON VIEW "v*/ DROP TABLE EVT; /*" IS '-- */';
COMMENT ON PROCEDURE "p*/ DELETE FROM EVT; /*" IS '*/ DELETE FROM EVT; /*';
COMMENT ON FUNCTION "f*/ DELETE FROM EVT; --" IS '*/';
COMMENT ON TRIGGER "tr*/ DROP TABLE EVT; /*" IS '*/ --';
COMMENT ON EXCEPTION "e*/ DROP TABLE EVT; /*" IS '*/';
COMMENT ON SEQUENCE "s*/ DROP TABLE EVT; --
x" IS '*/';
COMMENT ON INDEX "i*/ DROP TABLE EVT; /*" IS '*/';
COMMENT ON ROLE "r*/ DROP TABLE EVT; /*" IS '*/';
INSERT INTO EVT VALUES (1, 'keep me');
INSERT INTO "sources--" (B) VALUES (1);
INSERT INTO "t*/ DROP TABLE EVT; /*" ("id*/ --", "line
break;", "q""'q ^", "Ωж*/ 表") VALUES (1, 'a */ b; --', 'O''Brien "x" -- /*', 7);
INSERT INTO "t*/ DROP TABLE EVT; /*" ("id*/ --") VALUES (2);
SELECT GEN_ID("s*/ DROP TABLE EVT; --
x", 5) FROM RDB$DATABASE;
)SQL";

} // namespace testsupport
