// Proportional set size (PSS) of a process and all its descendants, from /proc.
import { readdirSync, readFileSync } from 'node:fs';

function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    // The name in brackets may hold spaces; the parent is the second field after it.
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return -1;
  }
}

function nameOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
}

function pssKb(pid) {
  try {
    const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

/** The pids of `root` and every process below it. */
export function processTree(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const pid = Number(entry);
    const parent = parentOf(pid);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  const out = [];
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    out.push(pid);
    stack.push(...(children.get(pid) ?? []));
  }
  return out;
}

/** PSS in MB of `root` and its descendants, leaving out processes named in `skip`. */
export function treePssMb(root, skip = []) {
  let kb = 0;
  for (const pid of processTree(root)) if (!skip.includes(nameOf(pid))) kb += pssKb(pid);
  return kb / 1024;
}

/** PSS in MB of `root` and each of its descendants by name (summed per name), leaving out those named in `skip`. */
export function treePssByName(root, skip = []) {
  const out = {};
  for (const pid of processTree(root)) {
    const name = nameOf(pid);
    if (!skip.includes(name)) out[name] = (out[name] ?? 0) + pssKb(pid) / 1024;
  }
  return out;
}
