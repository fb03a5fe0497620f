#pragma once

/// Makes every CLogView known to screen readers and automation tools as a read-only, multi-line
/// text with a caret and a selection. Once per program; later calls do nothing.
void InstallLogViewAccessibility();
