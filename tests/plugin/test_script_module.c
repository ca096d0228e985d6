/* A script module for the tests: arithmetic over its arguments, several results,
 * tables, and a failing call. */
#include "module.h"

static void sum(MODULE_CALL_PARAM* p)
{
    double total = 0;
    for (int32_t i = 0; i < p->get_param_num(); ++i)
        total += p->get_param_double(i);
    p->push_result_double(total);
}

static void three(MODULE_CALL_PARAM* p)
{
    p->push_result_int(1);
    p->push_result_string("two");
    p->push_result_boolean(true);
}

static void nothing(MODULE_CALL_PARAM* p) { (void)p; }

static void fail(MODULE_CALL_PARAM* p) { p->set_error("50% wrong"); }

static void tables(MODULE_CALL_PARAM* p)
{
    /* Reads {x=..} and {..} arguments and answers with a keyed table and an array. */
    const char* keys[2] = { "x2", "n" };
    double values[2] = { p->get_param_table_double(0, "x") * 2, (double)p->get_param_array_num(1) };
    p->push_result_table_double(keys, values, 2);
    int32_t array[3] = { p->get_param_array_int(1, 0), p->get_param_array_int(1, 2), p->get_param_int(5) };
    p->push_result_array_int(array, 3);
}

static void method(MODULE_CALL_PARAM* p)
{
    /* With the colon syntax the table is argument 0. */
    p->push_result_boolean(p->get_param_int(0) == 0 && p->get_param_string(0) == 0);
    p->push_result_int(p->get_param_int(1));
}

static SCRIPT_MODULE_FUNCTION functions[] = {
    { L"sum", sum },
    { L"three", three },
    { L"nothing", nothing },
    { L"fail", fail },
    { L"tables", tables },
    { L"method", method },
    { 0, 0 },
};

static SCRIPT_MODULE_TABLE table = { L"test module", functions };

PLUGIN_EXPORT SCRIPT_MODULE_TABLE* GetScriptModuleTable(void) { return &table; }
