/* Script modules: native functions that scripts get with obj.module(name). A module
 * file (extension .mod2) exports GetScriptModuleTable; each function reads its Lua
 * arguments and pushes its results through MODULE_CALL_PARAM, so it links no Lua.
 * Argument indexes start at 0; strings are UTF-8. Plain C. */
#ifndef VETREL2_SDK_MODULE_H
#define VETREL2_SDK_MODULE_H

#include "plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A table of host callbacks through which a script module's native function exchanges values with
   the calling script. The host finds the functions through SCRIPT_MODULE_TABLE, whose list pairs
   each name with a function pointer, and passes this table when it calls one. The getters read
   arguments by position, the push functions hand back results, and set_error reports a message. No
   callback takes a call handle, so the host itself has to know which call is meant. */
typedef struct MODULE_CALL_PARAM {
    int32_t (*get_param_num)(void);
    int32_t (*get_param_int)(int32_t index);
    double (*get_param_double)(int32_t index);
    const char* (*get_param_string)(int32_t index);
    void* (*get_param_data)(int32_t index);
    int32_t (*get_param_table_int)(int32_t index, const char* key);
    double (*get_param_table_double)(int32_t index, const char* key);
    const char* (*get_param_table_string)(int32_t index, const char* key);
    int32_t (*get_param_array_num)(int32_t index);
    int32_t (*get_param_array_int)(int32_t index, int32_t key);
    double (*get_param_array_double)(int32_t index, int32_t key);
    const char* (*get_param_array_string)(int32_t index, int32_t key);
    void (*push_result_int)(int32_t value);
    void (*push_result_double)(double value);
    void (*push_result_string)(const char* value);
    void (*push_result_data)(void* value);
    /* Keys and values are parallel arrays and num counts the pairs: with num 2, keys[0] goes with
       values[0] and keys[1] with values[1]. */
    void (*push_result_table_int)(const char** keys, int32_t* values, int32_t num);
    void (*push_result_table_double)(const char** keys, double* values, int32_t num);
    void (*push_result_table_string)(const char** keys, const char** values, int32_t num);
    void (*push_result_array_int)(int32_t* values, int32_t num);
    void (*push_result_array_double)(double* values, int32_t num);
    void (*push_result_array_string)(const char** values, int32_t num);
    void (*set_error)(const char* message);
    /* The boolean callbacks sit after set_error rather than beside their kin, because inserting
       them higher up would shift the offsets of the entries below. */
    bool (*get_param_boolean)(int32_t index);
    void (*push_result_boolean)(bool value);
    bool (*get_param_table_boolean)(int32_t index, const char* key);
} MODULE_CALL_PARAM;

/* 26 pointers of 8 bytes make 208; a new member changes this sum. */
PLUGIN_LAYOUT(sizeof(MODULE_CALL_PARAM) == 208, "MODULE_CALL_PARAM is 208 bytes");
/* Twelve getters come first, 12 * 8 = 96. */
PLUGIN_LAYOUT(offsetof(MODULE_CALL_PARAM, push_result_int) == 96, "push_result_int at 96");
PLUGIN_LAYOUT(offsetof(MODULE_CALL_PARAM, set_error) == 176, "set_error at 176");
PLUGIN_LAYOUT(offsetof(MODULE_CALL_PARAM, get_param_table_boolean) == 200, "get_param_table_boolean at 200");

/* An array of two functions needs a third entry with a null name, since no count is stored. */
typedef struct SCRIPT_MODULE_FUNCTION {
    const wchar_t* name; /* null ends the list */
    void (*func)(MODULE_CALL_PARAM* param);
} SCRIPT_MODULE_FUNCTION;

PLUGIN_LAYOUT(sizeof(SCRIPT_MODULE_FUNCTION) == 16, "SCRIPT_MODULE_FUNCTION is 16 bytes");
PLUGIN_LAYOUT(offsetof(SCRIPT_MODULE_FUNCTION, func) == 8, "func at 8");

typedef struct SCRIPT_MODULE_TABLE {
    const wchar_t* information;
    SCRIPT_MODULE_FUNCTION* functions;
} SCRIPT_MODULE_TABLE;

PLUGIN_LAYOUT(sizeof(SCRIPT_MODULE_TABLE) == 16, "SCRIPT_MODULE_TABLE is 16 bytes");
PLUGIN_LAYOUT(offsetof(SCRIPT_MODULE_TABLE, functions) == 8, "functions at 8");

#ifdef __cplusplus
}
#endif

#endif
