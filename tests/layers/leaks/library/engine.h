// A library header that takes the name of an engine header.
#pragma once
