import type { SettingsSection } from '../sectionNames';
import { AboutSection } from './AboutSection';
import { AppearanceSection } from './AppearanceSection';
import { EditorSection } from './EditorSection';
import { ExportSection } from './ExportSection';
import { FilesSection } from './FilesSection';
import { GeneralSection } from './GeneralSection';
import { ImagesSection } from './ImagesSection';
import { PrivacySection } from './PrivacySection';
import type { SectionProps } from './sectionProps';
import { ShortcutsSection } from './ShortcutsSection';
import { SpellingSection } from './SpellingSection';

const editing = {
  General: GeneralSection,
  Appearance: AppearanceSection,
  Editor: EditorSection,
  Spelling: SpellingSection,
  Files: FilesSection,
  Images: ImagesSection,
  Export: ExportSection,
  Privacy: PrivacySection,
} as const;

/** The controls of one section; a section left is unmounted with its own state. */
export function SectionContent({ section, ...props }: SectionProps & { section: SettingsSection }) {
  if (section === 'Shortcuts') return <ShortcutsSection />;
  if (section === 'About') return <AboutSection />;
  const Section = editing[section];
  return <Section {...props} />;
}
