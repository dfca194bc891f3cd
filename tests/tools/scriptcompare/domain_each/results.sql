/* Place your real USERNAME and PASSWORD below: */
CONNECT 'target.gdb'
USER 'SYSDBA' PASSWORD 'quillborn';

/* Revoke: */
REVOKE SELECT ON T FROM PUBLIC;


/* Domains: */
DROP DOMAIN D_OLD;
CREATE DOMAIN D_NEW AS INTEGER
  DEFAULT 0
  NOT NULL;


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
COMMIT WORK ^
SET TERM ; ^

/* External functions : */
/* Grants: */
GRANT SELECT ON T TO PUBLIC;
