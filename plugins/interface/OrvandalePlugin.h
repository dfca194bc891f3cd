/*
 * The interface between Orvandale (the host) and its plug-in libraries. C types only, so that a
 * plug-in can be written in C or C++; every record has the x86-64 layout with natural alignment
 * and every gap named as a reserved field, pinned by the static assertions at the end.
 *
 * A plug-in is a shared library (extension ".vxl", or any library) exporting get_plugin_info,
 * plugin_execute and plugin_options_execute; plugin_create_controls, plugin_refresh_controls,
 * plugin_destroy_controls and plugin_image are optional. Exports and host entries use the
 * platform's C calling convention. Texts are zero-terminated UTF-8.
 *
 * No host entry lets an error escape: an entry without a result answers a status (0 ok, nonzero
 * failed), an entry answering a handle or a text answers NULL on failure, and HostLastError
 * gives the message of the most recent failure on the calling thread.
 *
 * Entries are called on the host's UI thread, with two exceptions: a transaction made by
 * HostNewBackgroundTransaction, with its queries, may be used from any one thread at a time
 * (a plug-in's worker thread), and HostCancelTransaction may be called from any thread.
 */
#ifndef ORVANDALE_PLUGIN_H
#define ORVANDALE_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define ORV_PLUGIN_EXTERN_C extern "C"
#define ORV_PLUGIN_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define ORV_PLUGIN_EXTERN_C
#define ORV_PLUGIN_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* Put in front of each exported function of a plug-in. */
#define ORV_PLUGIN_EXPORT ORV_PLUGIN_EXTERN_C __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Constants ---------------------------------------------------------------------------- */

/* PluginKind */
#define ORV_PLUGIN_KIND_COMMAND 0  /* a menu item and a toolbar button */
#define ORV_PLUGIN_KIND_TAB_PAGE 1 /* a tab page built into object windows */

/* Object kinds of object windows; bit n of EditorKinds serves kind n (n = 0..15). */
#define ORV_PLUGIN_OBJECT_NONE 0
#define ORV_PLUGIN_OBJECT_DOMAIN 1
#define ORV_PLUGIN_OBJECT_TABLE 2
#define ORV_PLUGIN_OBJECT_VIEW 3
#define ORV_PLUGIN_OBJECT_PROCEDURE 4
#define ORV_PLUGIN_OBJECT_TRIGGER 5
#define ORV_PLUGIN_OBJECT_GENERATOR 6
#define ORV_PLUGIN_OBJECT_EXCEPTION 7
#define ORV_PLUGIN_OBJECT_FUNCTION 8
#define ORV_PLUGIN_OBJECT_TABLE_COLUMN 9
#define ORV_PLUGIN_OBJECT_TABLE_INDEX 10
#define ORV_PLUGIN_OBJECT_TABLE_CONSTRAINT 11

/* Shortcuts: a virtual key code (Windows numbering: 'A'..'Z', '0'..'9', 0x70 F1 ...) in the
   low byte, plus these modifier bits. */
#define ORV_SHORTCUT_SHIFT 0x2000
#define ORV_SHORTCUT_CTRL 0x4000
#define ORV_SHORTCUT_ALT 0x8000

/* A property of the host's application object (the QCoreApplication), true once the program
   ends without its user (a termination signal): nobody is there to answer, so a plug-in shows no
   question or message any more, takes the answer that decides nothing in the user's place
   (nothing committed or overwritten), and lets its windows close when the host closes them. */
#define ORV_PLUGIN_PROGRAM_ENDING_PROPERTY "orvandaleProgramEnding"

/* Database id of a call without a database. */
#define ORV_PLUGIN_NO_DATABASE (-1)

/* HostConnect results */
#define ORV_HOST_CONNECTED 0
#define ORV_HOST_CONNECT_FAILED 1
#define ORV_HOST_ALREADY_CONNECTED (-1)

/* Status of entries without a result */
#define ORV_HOST_OK 0
#define ORV_HOST_FAILED 1

/* ---- Handles (opaque host objects, owned by the plug-in until freed through their entry) -- */

typedef struct TjxHostTableList TjxHostTableList;
typedef struct TjxHostFieldList TjxHostFieldList;
typedef struct TjxHostTransaction TjxHostTransaction;
typedef struct TjxHostQuery TjxHostQuery;
typedef struct TjxHostHolder TjxHostHolder;

/* ---- Tagged value (parameters and column values) ---------------------------------------- */

typedef enum TjxPluginVariantType {
    ORV_VARIANT_NULL = 0,
    ORV_VARIANT_INT32 = 1,
    ORV_VARIANT_INT64 = 2,
    ORV_VARIANT_DOUBLE = 3,
    ORV_VARIANT_DATETIME = 4, /* Value.AsDateTime: days since 1899-12-30, fraction = time of day */
    ORV_VARIANT_TEXT = 5,     /* Value.AsText with TextLength bytes of UTF-8 (zero-terminated too) */
    ORV_VARIANT_BOOLEAN = 6   /* Value.AsBoolean: 0 or 1 */
} TjxPluginVariantType;

/* A value handed in by the plug-in is read during the call only (texts are copied). A value
   handed out by the host (HostFieldByName, HostFieldByIndex) keeps its text valid until the
   next call on the same query. */
typedef struct TjxPluginVariant {
    uint32_t Type; /* TjxPluginVariantType */
    uint32_t Reserved1;
    union {
        int32_t AsInt32;
        int64_t AsInt64;
        double AsDouble;
        double AsDateTime;
        uint8_t AsBoolean;
        const char* AsText;
    } Value;
    uint64_t TextLength; /* bytes of AsText without the terminator; 0 for other types */
} TjxPluginVariant;

/* ---- Records ------------------------------------------------------------------------------ */

/* Filled by the plug-in in get_plugin_info; the host sets every field to its default first
   (texts NULL, CommonTool 1, ToolbarButton 1, UnloadAfterRun 1, everything else 0) and copies
   the texts as soon as the call returns. */
typedef struct TjxPluginInfo {
    const char* Name;        /* the key under which the plug-in is registered */
    const char* Description; /* shown in the Plugins dialog */
    uint8_t CommonTool;      /* 1: listed in the main window's Plugins menu; 0: tool of object windows */
    uint8_t Reserved1;
    uint16_t EditorKinds; /* bit n: serves object windows of object kind n */
    uint32_t Reserved2;
    const char* MenuCaption; /* menu item caption, toolbar hint, tab page caption */
    uint16_t MenuShortCut;
    uint16_t Reserved3;
    uint32_t Reserved4;
    const char* OptionsCaption; /* the item in the Options menu */
    uint16_t OptionsShortCut;
    uint16_t PluginKind;    /* ORV_PLUGIN_KIND_* */
    uint8_t HasOptions;     /* 1: plugin_options_execute shows an options dialog */
    uint8_t ToolbarButton;  /* 1: a button on object windows' toolbars */
    uint8_t UnloadAfterRun; /* 1: the host frees the library after plugin_execute */
    uint8_t Reserved5;
} TjxPluginInfo;

typedef struct TjxPluginContext TjxPluginContext;
typedef struct TjxPluginEnvironment TjxPluginEnvironment;

/* ---- Exports of a plug-in ---------------------------------------------------------------- */

#define ORV_PLUGIN_GET_INFO_NAME "get_plugin_info"
#define ORV_PLUGIN_EXECUTE_NAME "plugin_execute"
#define ORV_PLUGIN_OPTIONS_EXECUTE_NAME "plugin_options_execute"
#define ORV_PLUGIN_CREATE_CONTROLS_NAME "plugin_create_controls"
#define ORV_PLUGIN_REFRESH_CONTROLS_NAME "plugin_refresh_controls"
#define ORV_PLUGIN_DESTROY_CONTROLS_NAME "plugin_destroy_controls"
#define ORV_PLUGIN_IMAGE_NAME "plugin_image"

/* Required */
typedef void (*TjxGetPluginInfoProc)(TjxPluginInfo* info);
typedef void (*TjxPluginExecuteProc)(TjxPluginContext* context, TjxPluginEnvironment environment);
typedef void (*TjxPluginOptionsExecuteProc)(TjxPluginEnvironment environment);
/* Optional: controls on a tab page of an object window. The page is the host's QWidget*; it
   lives until the host frees it after plugin_destroy_controls. */
typedef void (*TjxPluginControlsProc)(TjxPluginContext* context, TjxPluginEnvironment environment,
                                      void* page);
/* Optional: the plug-in's image as PNG bytes, valid while the library is loaded; NULL or a
   size of 0 for none. */
typedef const unsigned char* (*TjxPluginImageProc)(size_t* size);

/* The host's record of a registered plug-in; a plug-in receives its address in the context and
   need not read it. Texts are the host's. */
typedef struct TjxPluginRegistration {
    const char* FileName;
    const char* Name;
    const char* Description;
    uint8_t CommonTool; /* 0 whenever PluginKind is 1 */
    uint8_t Reserved1;
    uint16_t EditorKinds;
    uint32_t Reserved2;
    const char* MenuCaption;
    uint16_t MenuShortCut;
    uint16_t Reserved3;
    uint32_t Reserved4;
    const char* OptionsCaption;
    uint16_t OptionsShortCut;
    uint16_t PluginKind;
    int32_t ImageIndex; /* -1: no image */
    uint8_t HasOptions;
    uint8_t ToolbarButton;
    uint8_t Enabled;
    uint8_t Reserved5;
    uint32_t Reserved6;
    /* The five entries mean something only while LibraryHandle is not NULL. */
    TjxPluginOptionsExecuteProc OptionsEntry;
    TjxPluginExecuteProc ExecuteEntry;
    TjxPluginControlsProc CreateControlsEntry;
    TjxPluginControlsProc RefreshControlsEntry;
    TjxPluginControlsProc DestroyControlsEntry;
    void* LibraryHandle;
    void* TabSheets;
    uint8_t UnloadAfterRun; /* 0 whenever PluginKind is 1 */
    uint8_t Removed;        /* 1: dropped when the plug-in list is next read */
    uint16_t Reserved7;
    uint32_t Reserved8;
} TjxPluginRegistration;

/* Who calls; made by the host for one call and freed after it. */
struct TjxPluginContext {
    int32_t DatabaseId; /* the calling window's database; from the main window the database the
                           user works in, ORV_PLUGIN_NO_DATABASE when there is none */
    int32_t Reserved1;
    const char* ObjectName; /* the calling window's object; "" (not NULL) from the main window */
    void* Window;           /* the calling window (QWidget*) */
    TjxPluginRegistration* Registration;
};

/* Filled by HostListItem; texts point into the list and live until it is freed. */
typedef struct TjxPluginListItem {
    const char* Name;
    const char* Description;
} TjxPluginListItem;

/* Filled by HostFieldInfo; texts point into the list and live until it is freed. */
typedef struct TjxPluginFieldInfo {
    const char* Name;
    const char* Domain;
    uint16_t Position;
    uint16_t FieldType; /* RDB$FIELD_TYPE: 7 SMALLINT, 8 INTEGER, 16 BIGINT, 23 BOOLEAN, 37 VARCHAR ... */
    int32_t SubType;
    uint16_t SegmentLength;
    uint16_t FieldLength;
    int32_t Scale;
    int32_t CharLength;
    uint32_t Reserved1;
    const char* Dimensions; /* "" for a column that is not an array */
    uint8_t NotNull;
    uint8_t Reserved2;
    uint16_t Reserved3;
    uint32_t Reserved4;
    const char* DefaultSource;
    const char* ComputedSource;
    int32_t CollationId;
    int32_t CharsetId;
    const char* Collation;
    const char* Charset;
    const char* TypeText;
} TjxPluginFieldInfo;

/* What the host asks of a plug-in's window that holds a database (HostAddHolder), when the
   program is about to take the database away (Disconnect, Unregister, Drop database, Exit).
   Called on the UI thread; the host keeps a copy of the record. */
typedef struct TjxPluginHolderCalls {
    void* Context; /* handed back to every call */
    void* Window;  /* the plug-in's window (QWidget*): brought to the front when it is asked */
    /* The window asks its own question (none while the program ends without its user), stops
       and rolls back its work on the database and closes: 1 once it has let the database go,
       0 when the user said No (the database then stays as it is). */
    uint8_t (*LetGo)(void* context);
    /* 1: a question about the database stands, and the window's work holds still until the
       call with 0 that pairs with it. */
    void (*HoldWork)(void* context, uint8_t held);
} TjxPluginHolderCalls;

/* ---- Host entries ------------------------------------------------------------------------ */

/* Entry numbers: entry n sits at byte offset 8 * n of TjxPluginEnvironment. */
enum TjxHostEntryNumber {
    ORV_HOST_DATABASE_COUNT = 1,
    ORV_HOST_DATABASE_ALIAS = 2,
    ORV_HOST_DATABASE_FILE = 3,
    ORV_HOST_IS_CONNECTED = 4,
    ORV_HOST_FORMAT_NAME = 5,
    ORV_HOST_CONNECT = 6,
    ORV_HOST_TABLE_LIST = 8,
    ORV_HOST_LIST_ITEM = 9,
    ORV_HOST_FREE_TABLE_LIST = 10,
    ORV_HOST_FIELD_LIST = 11,
    ORV_HOST_FIELD_INFO = 12,
    ORV_HOST_FREE_FIELD_LIST = 13,
    ORV_HOST_NEW_TRANSACTION = 14,
    ORV_HOST_START_TRANSACTION = 15,
    ORV_HOST_COMMIT = 16,
    ORV_HOST_ROLLBACK = 17,
    ORV_HOST_FREE_TRANSACTION = 18,
    ORV_HOST_NEW_QUERY = 19,
    ORV_HOST_SET_SQL = 20,
    ORV_HOST_PREPARE = 21,
    ORV_HOST_EXECUTE = 22,
    ORV_HOST_SET_PARAM_CHECK = 23,
    ORV_HOST_SET_PARAM = 24,
    ORV_HOST_SET_TYPED_PARAM = 25,
    ORV_HOST_FIELD_BY_NAME = 26,
    ORV_HOST_FIELD_BY_INDEX = 27,
    ORV_HOST_EOF = 28,
    ORV_HOST_NEXT = 29,
    ORV_HOST_FREE_TEXT = 30,
    ORV_HOST_LAST_ERROR = 31,
    ORV_HOST_FREE_QUERY = 33,
    ORV_HOST_CLOSE_QUERY = 34,
    ORV_HOST_ERROR_BOX = 35,
    ORV_HOST_INFO_BOX = 36,
    ORV_HOST_NEW_BACKGROUND_TRANSACTION = 37,
    ORV_HOST_CANCEL_TRANSACTION = 38,
    ORV_HOST_ADD_HOLDER = 39,
    ORV_HOST_REMOVE_HOLDER = 40,
    ORV_HOST_ENTRY_COUNT = 40
};

/* Databases are named by their registration id (not a list position). An unknown id answers
   NULL, -1 or a failed status. Booleans are one byte, 0 or 1. */
typedef int32_t (*TjxHostDatabaseCount)(void);
typedef const char* (*TjxHostDatabaseAlias)(int32_t databaseId);   /* valid until the registration changes */
typedef const char* (*TjxHostDatabaseFile)(int32_t databaseId);    /* the connection string */
typedef uint8_t (*TjxHostIsConnected)(int32_t databaseId);
typedef char* (*TjxHostFormatName)(const char* name, int32_t databaseId); /* free with HostFreeText */
typedef int32_t (*TjxHostConnect)(int32_t databaseId); /* ORV_HOST_CONNECTED, _CONNECT_FAILED, _ALREADY_CONNECTED */
typedef TjxHostTableList* (*TjxHostTableListProc)(int32_t databaseId, int32_t* count);
typedef int32_t (*TjxHostListItem)(TjxHostTableList* list, int32_t index, TjxPluginListItem* item);
typedef int32_t (*TjxHostFreeTableList)(TjxHostTableList* list);
/* An empty table name lists the columns of every table. */
typedef TjxHostFieldList* (*TjxHostFieldListProc)(int32_t databaseId, const char* tableName, int32_t* count);
typedef int32_t (*TjxHostFieldInfo)(TjxHostFieldList* list, int32_t index, TjxPluginFieldInfo* info);
typedef int32_t (*TjxHostFreeFieldList)(TjxHostFieldList* list);
/* Parameters: one "isc_tpb_..." word a line; NULL or "" for the default (read committed). */
typedef TjxHostTransaction* (*TjxHostNewTransaction)(int32_t databaseId, const char* parameters);
typedef int32_t (*TjxHostStartTransaction)(TjxHostTransaction* transaction);
typedef int32_t (*TjxHostCommit)(TjxHostTransaction* transaction);
typedef int32_t (*TjxHostRollback)(TjxHostTransaction* transaction);
typedef int32_t (*TjxHostFreeTransaction)(TjxHostTransaction* transaction);
typedef TjxHostQuery* (*TjxHostNewQuery)(int32_t databaseId, TjxHostTransaction* transaction);
typedef int32_t (*TjxHostSetSQL)(TjxHostQuery* query, const char* sql);
typedef int32_t (*TjxHostPrepare)(TjxHostQuery* query);
/* Starts the transaction when needed; a SELECT is opened and its first row fetched. */
typedef int32_t (*TjxHostExecute)(TjxHostQuery* query);
typedef int32_t (*TjxHostSetParamCheck)(TjxHostQuery* query, uint8_t paramCheck);
typedef int32_t (*TjxHostSetParam)(TjxHostQuery* query, int32_t index, const TjxPluginVariant* value);
/* Converts by the RDB$FIELD_TYPE code of the column the parameter feeds (16 keeps 64 bits,
   23 sets a boolean). */
typedef int32_t (*TjxHostSetTypedParam)(TjxHostQuery* query, int32_t index, int32_t fieldType,
                                        const TjxPluginVariant* value);
typedef int32_t (*TjxHostFieldByName)(TjxHostQuery* query, const char* columnName, TjxPluginVariant* value);
typedef int32_t (*TjxHostFieldByIndex)(TjxHostQuery* query, int32_t index, TjxPluginVariant* value);
typedef uint8_t (*TjxHostEof)(TjxHostQuery* query); /* 1 also for an unusable query */
typedef int32_t (*TjxHostNext)(TjxHostQuery* query);
typedef int32_t (*TjxHostFreeText)(char* text);
/* The message of the most recent failed entry on the calling thread ("" when none failed);
   valid until another entry fails on that thread. */
typedef const char* (*TjxHostLastError)(void);
typedef int32_t (*TjxHostFreeQuery)(TjxHostQuery* query);
typedef int32_t (*TjxHostCloseQuery)(TjxHostQuery* query);
typedef int32_t (*TjxHostErrorBox)(const char* text);
typedef int32_t (*TjxHostInfoBox)(const char* text);
/* A transaction on a connection of its own to the database, for long work off the UI thread.
   Made on the UI thread (parameters as HostNewTransaction's); the host attaches anew with the
   registration's login when the transaction starts (HostStartTransaction, or the first
   HostPrepare or HostExecute), on the thread that starts it. From then on the transaction and
   the queries made on it (HostNewQuery) are used by one thread at a time, which may be any;
   HostFreeTransaction rolls back what is not committed and detaches. Neither the database's
   disconnection nor its unregistration reaches this connection: a plug-in that works on it
   holds the database (HostAddHolder) and lets it go when asked. */
typedef TjxHostTransaction* (*TjxHostNewBackgroundTransaction)(int32_t databaseId, const char* parameters);
/* Any thread: the server call running on the background transaction's connection ends as
   cancelled ("operation was cancelled"), and so does every later one on it (HostStartTransaction,
   HostPrepare, HostExecute, HostNext, HostCommit): a cancelled transaction is never committed.
   HostRollback and HostFreeTransaction still work. Refused for a transaction of the database's
   main connection. */
typedef int32_t (*TjxHostCancelTransaction)(TjxHostTransaction* transaction);
/* The window behind the calls holds the database: it is asked (LetGo) whenever the database is
   about to go, and its work holds still while such a question stands (HoldWork). NULL for an
   unknown database. Freed with HostRemoveHolder, which the window calls once it holds the
   database no more, after a LetGo too. */
typedef TjxHostHolder* (*TjxHostAddHolder)(int32_t databaseId, const TjxPluginHolderCalls* calls);
typedef int32_t (*TjxHostRemoveHolder)(TjxHostHolder* holder);

/* The host's services, handed to every call by value; a plug-in's changes to its copy do not
   reach the host. Reserved entries are NULL. Entries 37 to 40 came after the first 36: a
   plug-in that calls them runs in a host that hands them. */
struct TjxPluginEnvironment {
    void* Application; /* the host's main window (QWidget*): the owner of a plug-in's windows */
    TjxHostDatabaseCount HostDatabaseCount;
    TjxHostDatabaseAlias HostDatabaseAlias;
    TjxHostDatabaseFile HostDatabaseFile;
    TjxHostIsConnected HostIsConnected;
    TjxHostFormatName HostFormatName;
    TjxHostConnect HostConnect;
    void* Reserved7;
    TjxHostTableListProc HostTableList;
    TjxHostListItem HostListItem;
    TjxHostFreeTableList HostFreeTableList;
    TjxHostFieldListProc HostFieldList;
    TjxHostFieldInfo HostFieldInfo;
    TjxHostFreeFieldList HostFreeFieldList;
    TjxHostNewTransaction HostNewTransaction;
    TjxHostStartTransaction HostStartTransaction;
    TjxHostCommit HostCommit;
    TjxHostRollback HostRollback;
    TjxHostFreeTransaction HostFreeTransaction;
    TjxHostNewQuery HostNewQuery;
    TjxHostSetSQL HostSetSQL;
    TjxHostPrepare HostPrepare;
    TjxHostExecute HostExecute;
    TjxHostSetParamCheck HostSetParamCheck;
    TjxHostSetParam HostSetParam;
    TjxHostSetTypedParam HostSetTypedParam;
    TjxHostFieldByName HostFieldByName;
    TjxHostFieldByIndex HostFieldByIndex;
    TjxHostEof HostEof;
    TjxHostNext HostNext;
    TjxHostFreeText HostFreeText;
    TjxHostLastError HostLastError;
    void* Reserved32;
    TjxHostFreeQuery HostFreeQuery;
    TjxHostCloseQuery HostCloseQuery;
    TjxHostErrorBox HostErrorBox;
    TjxHostInfoBox HostInfoBox;
    TjxHostNewBackgroundTransaction HostNewBackgroundTransaction;
    TjxHostCancelTransaction HostCancelTransaction;
    TjxHostAddHolder HostAddHolder;
    TjxHostRemoveHolder HostRemoveHolder;
};

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ---- Layout ------------------------------------------------------------------------------ */

#define ORV_PLUGIN_ASSERT_OFFSET(record, field, offset) \
    ORV_PLUGIN_STATIC_ASSERT(offsetof(record, field) == (offset), #record "." #field " offset")
#define ORV_PLUGIN_ASSERT_ENTRY(field, number) \
    ORV_PLUGIN_ASSERT_OFFSET(TjxPluginEnvironment, field, 8 * (number))

ORV_PLUGIN_STATIC_ASSERT(sizeof(void*) == 8, "the plug-in interface is laid out for 64-bit pointers");

ORV_PLUGIN_STATIC_ASSERT(sizeof(TjxPluginVariant) == 24, "TjxPluginVariant size");
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginVariant, Value, 8);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginVariant, TextLength, 16);

ORV_PLUGIN_STATIC_ASSERT(sizeof(TjxPluginInfo) == 56, "TjxPluginInfo size");
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, Name, 0);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, Description, 8);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, CommonTool, 16);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, EditorKinds, 18);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, MenuCaption, 24);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, MenuShortCut, 32);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, OptionsCaption, 40);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, OptionsShortCut, 48);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, PluginKind, 50);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, HasOptions, 52);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, ToolbarButton, 53);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginInfo, UnloadAfterRun, 54);

ORV_PLUGIN_STATIC_ASSERT(sizeof(TjxPluginRegistration) == 136, "TjxPluginRegistration size");
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, FileName, 0);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, Name, 8);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, Description, 16);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, CommonTool, 24);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, EditorKinds, 26);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, MenuCaption, 32);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, MenuShortCut, 40);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, OptionsCaption, 48);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, OptionsShortCut, 56);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, PluginKind, 58);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, ImageIndex, 60);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, HasOptions, 64);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, ToolbarButton, 65);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, Enabled, 66);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, OptionsEntry, 72);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, ExecuteEntry, 80);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, CreateControlsEntry, 88);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, RefreshControlsEntry, 96);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, DestroyControlsEntry, 104);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, LibraryHandle, 112);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, TabSheets, 120);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, UnloadAfterRun, 128);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginRegistration, Removed, 129);

ORV_PLUGIN_STATIC_ASSERT(sizeof(TjxPluginContext) == 32, "TjxPluginContext size");
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginContext, DatabaseId, 0);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginContext, ObjectName, 8);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginContext, Window, 16);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginContext, Registration, 24);

ORV_PLUGIN_STATIC_ASSERT(sizeof(TjxPluginListItem) == 16, "TjxPluginListItem size");
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginListItem, Description, 8);

ORV_PLUGIN_STATIC_ASSERT(sizeof(TjxPluginFieldInfo) == 104, "TjxPluginFieldInfo size");
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, Name, 0);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, Domain, 8);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, Position, 16);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, FieldType, 18);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, SubType, 20);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, SegmentLength, 24);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, FieldLength, 26);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, Scale, 28);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, CharLength, 32);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, Dimensions, 40);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, NotNull, 48);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, DefaultSource, 56);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, ComputedSource, 64);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, CollationId, 72);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, CharsetId, 76);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, Collation, 80);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, Charset, 88);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginFieldInfo, TypeText, 96);

ORV_PLUGIN_STATIC_ASSERT(sizeof(TjxPluginHolderCalls) == 32, "TjxPluginHolderCalls size");
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginHolderCalls, Context, 0);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginHolderCalls, Window, 8);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginHolderCalls, LetGo, 16);
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginHolderCalls, HoldWork, 24);

ORV_PLUGIN_STATIC_ASSERT(sizeof(TjxPluginEnvironment) == 8 + 40 * 8, "TjxPluginEnvironment size");
ORV_PLUGIN_ASSERT_OFFSET(TjxPluginEnvironment, Application, 0);
ORV_PLUGIN_ASSERT_ENTRY(HostDatabaseCount, ORV_HOST_DATABASE_COUNT);
ORV_PLUGIN_ASSERT_ENTRY(HostDatabaseAlias, ORV_HOST_DATABASE_ALIAS);
ORV_PLUGIN_ASSERT_ENTRY(HostDatabaseFile, ORV_HOST_DATABASE_FILE);
ORV_PLUGIN_ASSERT_ENTRY(HostIsConnected, ORV_HOST_IS_CONNECTED);
ORV_PLUGIN_ASSERT_ENTRY(HostFormatName, ORV_HOST_FORMAT_NAME);
ORV_PLUGIN_ASSERT_ENTRY(HostConnect, ORV_HOST_CONNECT);
ORV_PLUGIN_ASSERT_ENTRY(Reserved7, 7);
ORV_PLUGIN_ASSERT_ENTRY(HostTableList, ORV_HOST_TABLE_LIST);
ORV_PLUGIN_ASSERT_ENTRY(HostListItem, ORV_HOST_LIST_ITEM);
ORV_PLUGIN_ASSERT_ENTRY(HostFreeTableList, ORV_HOST_FREE_TABLE_LIST);
ORV_PLUGIN_ASSERT_ENTRY(HostFieldList, ORV_HOST_FIELD_LIST);
ORV_PLUGIN_ASSERT_ENTRY(HostFieldInfo, ORV_HOST_FIELD_INFO);
ORV_PLUGIN_ASSERT_ENTRY(HostFreeFieldList, ORV_HOST_FREE_FIELD_LIST);
ORV_PLUGIN_ASSERT_ENTRY(HostNewTransaction, ORV_HOST_NEW_TRANSACTION);
ORV_PLUGIN_ASSERT_ENTRY(HostStartTransaction, ORV_HOST_START_TRANSACTION);
ORV_PLUGIN_ASSERT_ENTRY(HostCommit, ORV_HOST_COMMIT);
ORV_PLUGIN_ASSERT_ENTRY(HostRollback, ORV_HOST_ROLLBACK);
ORV_PLUGIN_ASSERT_ENTRY(HostFreeTransaction, ORV_HOST_FREE_TRANSACTION);
ORV_PLUGIN_ASSERT_ENTRY(HostNewQuery, ORV_HOST_NEW_QUERY);
ORV_PLUGIN_ASSERT_ENTRY(HostSetSQL, ORV_HOST_SET_SQL);
ORV_PLUGIN_ASSERT_ENTRY(HostPrepare, ORV_HOST_PREPARE);
ORV_PLUGIN_ASSERT_ENTRY(HostExecute, ORV_HOST_EXECUTE);
ORV_PLUGIN_ASSERT_ENTRY(HostSetParamCheck, ORV_HOST_SET_PARAM_CHECK);
ORV_PLUGIN_ASSERT_ENTRY(HostSetParam, ORV_HOST_SET_PARAM);
ORV_PLUGIN_ASSERT_ENTRY(HostSetTypedParam, ORV_HOST_SET_TYPED_PARAM);
ORV_PLUGIN_ASSERT_ENTRY(HostFieldByName, ORV_HOST_FIELD_BY_NAME);
ORV_PLUGIN_ASSERT_ENTRY(HostFieldByIndex, ORV_HOST_FIELD_BY_INDEX);
ORV_PLUGIN_ASSERT_ENTRY(HostEof, ORV_HOST_EOF);
ORV_PLUGIN_ASSERT_ENTRY(HostNext, ORV_HOST_NEXT);
ORV_PLUGIN_ASSERT_ENTRY(HostFreeText, ORV_HOST_FREE_TEXT);
ORV_PLUGIN_ASSERT_ENTRY(HostLastError, ORV_HOST_LAST_ERROR);
ORV_PLUGIN_ASSERT_ENTRY(Reserved32, 32);
ORV_PLUGIN_ASSERT_ENTRY(HostFreeQuery, ORV_HOST_FREE_QUERY);
ORV_PLUGIN_ASSERT_ENTRY(HostCloseQuery, ORV_HOST_CLOSE_QUERY);
ORV_PLUGIN_ASSERT_ENTRY(HostErrorBox, ORV_HOST_ERROR_BOX);
ORV_PLUGIN_ASSERT_ENTRY(HostInfoBox, ORV_HOST_INFO_BOX);
ORV_PLUGIN_ASSERT_ENTRY(HostNewBackgroundTransaction, ORV_HOST_NEW_BACKGROUND_TRANSACTION);
ORV_PLUGIN_ASSERT_ENTRY(HostCancelTransaction, ORV_HOST_CANCEL_TRANSACTION);
ORV_PLUGIN_ASSERT_ENTRY(HostAddHolder, ORV_HOST_ADD_HOLDER);
ORV_PLUGIN_ASSERT_ENTRY(HostRemoveHolder, ORV_HOST_REMOVE_HOLDER);

#endif /* ORVANDALE_PLUGIN_H */
