/* An engine library that has the first three entry points and then stops. */
double luaL_checknumber(void* L, int index) { return (double)(L != 0) + index; }
long luaL_checkinteger(void* L, int index) { return (long)(L != 0) + index; }
const char* luaL_checklstring(void* L, int index, unsigned long* length)
{
    (void)L;
    (void)index;
    (void)length;
    return "";
}
