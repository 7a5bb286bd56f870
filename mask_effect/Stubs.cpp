// Stand-ins so that the module links while these handlers are being written. Each one is
// replaced by its real handler; delete it from here when that lands.
#include "Skeleton.h"
