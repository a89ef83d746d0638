// The file functions every part of the program opens files through,
// the launcher library included: a header of their own, so that a caller
// needing only files does not reach the crash reporter.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>

// The host's fopen, remove, rename, stat, opendir and mkdir, results
// unchanged. The host has no path length limit to work around, so paths
// pass through as they are.
FILE *lp_fopen(const char *percorso, const char *modo);
int lp_remove(const char *percorso);
int lp_rename(const char *vecchio, const char *nuovo);
int lp_stat(const char *percorso, struct stat *stato);
DIR *lp_opendir(const char *percorso);
int lp_mkdir(const char *percorso);
