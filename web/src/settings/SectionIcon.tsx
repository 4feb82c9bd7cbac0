// The small line drawing beside each section's name in the navigation.

import type { ReactNode } from 'react';
import type { SettingsSection } from './sectionNames';

const drawings: Record<SettingsSection, ReactNode> = {
  General: (
    <>
      <circle cx="8" cy="8" r="6.25" />
      <path d="M1.75 8h12.5M8 1.75c-2.2 2.3-2.2 10.2 0 12.5M8 1.75c2.2 2.3 2.2 10.2 0 12.5" />
    </>
  ),
  Appearance: (
    <>
      <circle cx="8" cy="8" r="2.75" />
      <path d="M8 1.5v1.75M8 12.75v1.75M1.5 8h1.75M12.75 8h1.75M3.4 3.4l1.25 1.25M11.35 11.35l1.25 1.25M3.4 12.6l1.25-1.25M11.35 4.65l1.25-1.25" />
    </>
  ),
  Editor: <path d="M2.5 13.5l.75-3L11 2.75a1.6 1.6 0 0 1 2.25 2.25L5.5 12.75zM9.5 4.25l2.25 2.25" />,
  Spelling: <path d="M2 9l2-6 2 6M2.7 7h2.6M8.5 3v6M8.5 6.5a1.75 1.75 0 1 1 0 .01M2 12.5c1-1 2-1 3 0s2 1 3 0 2-1 3 0 2 1 3 0" />,
  Files: <path d="M1.75 4.25a1 1 0 0 1 1-1h3.5l1.5 1.5h5.5a1 1 0 0 1 1 1v6.5a1 1 0 0 1-1 1H2.75a1 1 0 0 1-1-1z" />,
  Images: (
    <>
      <rect x="2" y="3" width="12" height="10" rx="1.5" />
      <circle cx="5.5" cy="6.25" r="1" />
      <path d="M2.5 11.5l3.5-3.5 2.5 2.5 2-2 3 3" />
    </>
  ),
  Export: <path d="M8 2v8.5M4.75 7.25L8 10.5l3.25-3.25M2.5 13.5h11" />,
  Shortcuts: (
    <>
      <rect x="1.5" y="4" width="13" height="8" rx="1.5" />
      <path d="M4 6.75h.5M6.5 6.75H7M9 6.75h.5M11.5 6.75h.5M5 9.5h6" />
    </>
  ),
  Privacy: (
    <>
      <rect x="3" y="7" width="10" height="6.75" rx="1.5" />
      <path d="M5.25 7V5a2.75 2.75 0 0 1 5.5 0v2" />
    </>
  ),
  About: (
    <>
      <circle cx="8" cy="8" r="6.25" />
      <path d="M8 7.25v4" />
      <path d="M8 4.9v.01" strokeWidth="2.4" />
    </>
  ),
};

/** The 16 by 16 icon of a section, drawn in the current text colour. */
export function SectionIcon({ name }: { name: SettingsSection }) {
  return (
    <svg
      width="16"
      height="16"
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.5"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      {drawings[name]}
    </svg>
  );
}
