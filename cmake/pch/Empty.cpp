// Nothing: the precompiled headers are the point of this target.
