// One request read from standard input: the command record, its payload, and the operation.
#pragma once

// Reads the command record and payload from standard input, carries out the operation and answers
// the exit status of the request.
int serveRequest();
