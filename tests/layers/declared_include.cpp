// Compiled as the settings module would be: the shared views are declared,
// so their headers are found.
#include "posts/application/post_cache.h"
