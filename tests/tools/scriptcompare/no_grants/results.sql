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
ALTER EXCEPTION E_FAIL 'It''s failed';
DROP EXCEPTION E_OLD;
CREATE EXCEPTION E_NEW 'New';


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
