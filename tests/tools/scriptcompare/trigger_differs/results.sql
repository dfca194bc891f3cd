/* Place your real USERNAME and PASSWORD below: */
CONNECT 'target.gdb'
USER 'SYSDBA' PASSWORD 'quillborn';



/* Domains: */

/* Tables: */

/* Indexes: */

/* Foreign keys: */

/* Generators: */

/* Views: */

/* Exceptiones: */

COMMIT WORK;
SET AUTODDL OFF;

SET TERM ^ ;


SET TERM ; ^
COMMIT WORK ;
SET AUTODDL ON;


/* Triggers: */
SET TERM ^ ;
CREATE OR ALTER TRIGGER T_BI FOR T ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  NEW.STAMP = LOCALTIMESTAMP;
END
^
SET TERM ; ^

DROP TRIGGER T_OLD;
SET TERM ^ ;
CREATE TRIGGER T_BU FOR T ACTIVE BEFORE UPDATE POSITION 0
AS
BEGIN
  NEW.STAMP = LOCALTIMESTAMP;
END^

COMMIT WORK ^
SET TERM ; ^

/* External functions : */
